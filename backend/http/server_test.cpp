// The server in-process, on one I/O thread, with handlers that block until the test lets them go:
// what a slow database or a long conversion does to the real program.

#include "http/server.hpp"

#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <latch>
#include <semaphore>
#include <thread>

namespace kalvor::backend {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

constexpr auto patience = 5s;
// Above the 8 MiB that Beast's parser would hold a request to on its own.
constexpr std::size_t large_limit = 9u << 20;

// One keep-alive connection; an answer that does not come within `patience` fails the test.
class Connection {
public:
  explicit Connection(const tcp::endpoint &server) : stream_(io_) { stream_.connect(server); }

  void send(const std::string &method, const std::string &target, const std::string &body = "") {
    std::string bytes = method + " " + target +
                        " HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(body.size()) +
                        "\r\n\r\n" + body;
    asio::write(stream_.socket(), asio::buffer(bytes));
  }

  http::response<http::string_body> receive() {
    http::response<http::string_body> answer;
    std::optional<beast::error_code> result;
    stream_.expires_after(patience);
    http::async_read(stream_, buffer_, answer,
                     [&](beast::error_code error, std::size_t) { result = error; });
    io_.restart();
    io_.run();
    EXPECT_EQ(result, beast::error_code()) << "no answer: " << result->message();
    return answer;
  }

  // True once the server has begun to answer, without waiting for it.
  bool answered() const { return stream_.socket().available() > 0; }

private:
  asio::io_context io_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
};

std::string message_of(const http::response<http::string_body> &answer) {
  return std::string(boost::json::parse(answer.body()).at("message").as_string());
}

class HttpServerTest : public ::testing::Test {
protected:
  // Requests to /slow enter their handler and wait there until release() is called.
  void serve(std::size_t workers, std::size_t queue_bound) {
    pool_.emplace(workers, queue_bound);
    Service service{[](const std::string &, const std::string &path) -> std::size_t {
                      return path == "/small" ? 10 : large_limit;
                    },
                    [this](const Request &request) {
                      if (request.path == "/slow") {
                        entered_.release();
                        release_.wait();
                      }
                      return error_response(200, request.path);
                    }};
    server_.emplace(io_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0), *pool_,
                    std::move(service));
    server_->start();
    io_thread_ = std::thread([this] { run_io_thread(io_); });
  }

  ~HttpServerTest() override {
    release();
    io_.stop();
    if (io_thread_.joinable())
      io_thread_.join();
    if (pool_)
      pool_->stop();
  }

  void expect_entered() { ASSERT_TRUE(entered_.try_acquire_for(patience)); }
  void release() {
    if (!released_)
      release_.count_down();
    released_ = true;
  }
  Connection connect() { return Connection(server_->local_endpoint()); }

  asio::io_context io_{1};
  std::optional<WorkerPool> pool_;
  std::optional<HttpServer> server_;
  std::thread io_thread_;
  std::counting_semaphore<> entered_{0};
  std::latch release_{1};
  bool released_ = false;
};

TEST_F(HttpServerTest, ASlowHandlerDoesNotHoldUpOtherConnections) {
  serve(2, 8);
  auto slow = connect();
  slow.send("GET", "/slow");
  expect_entered();
  auto fast = connect();
  fast.send("GET", "/fast");
  auto answer = fast.receive();
  EXPECT_EQ(answer.result_int(), 200);
  EXPECT_EQ(message_of(answer), "/fast");
  EXPECT_FALSE(slow.answered());
  release();
  EXPECT_EQ(message_of(slow.receive()), "/slow");
}

TEST_F(HttpServerTest, AFullQueueAnswers503AtOnceAndTheConnectionStaysUsable) {
  serve(1, 1);
  auto running = connect();
  running.send("GET", "/slow");
  expect_entered();
  // One of these waits for the worker; the other finds the queue full, whichever is read first.
  auto first = connect();
  auto second = connect();
  first.send("GET", "/slow");
  second.send("GET", "/slow");
  auto deadline = std::chrono::steady_clock::now() + patience;
  while (!first.answered() && !second.answered() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(10ms);
  ASSERT_NE(first.answered(), second.answered());
  Connection &refused = first.answered() ? first : second;
  Connection &queued = first.answered() ? second : first;

  auto overloaded = refused.receive();
  EXPECT_EQ(overloaded.result_int(), 503);
  EXPECT_EQ(overloaded[http::field::retry_after], "1");
  EXPECT_EQ(message_of(overloaded), "Сервер перегружен: повторите запрос через несколько секунд");
  EXPECT_TRUE(overloaded.keep_alive());

  release();
  EXPECT_EQ(running.receive().result_int(), 200);
  EXPECT_EQ(queued.receive().result_int(), 200);
  refused.send("GET", "/again");
  EXPECT_EQ(message_of(refused.receive()), "/again");
}

TEST_F(HttpServerTest, TheServiceDecidesHowLargeABodyMayBe) {
  serve(1, 4);
  struct Case {
    const char *path;
    std::size_t body;
    unsigned status;
  };
  const Case cases[] = {
      {"/small", 10, 200},          {"/small", 11, 413},
      {"/small?x=/large", 11, 413}, // the query is not part of the path
      {"/large", large_limit, 200}, {"/large", large_limit + 1, 413},
  };
  for (const auto &c : cases) {
    auto connection = connect();
    connection.send("POST", c.path, std::string(c.body, 'a'));
    EXPECT_EQ(connection.receive().result_int(), c.status) << c.path << " " << c.body;
  }
}

} // namespace
} // namespace kalvor::backend
