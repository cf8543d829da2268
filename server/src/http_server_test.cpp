/*
 * Runs an HttpServer inside the test process with short limits and talks to it over plain TCP
 * sockets. The server's loop io_ runs on runner_, while client_io_ just backs the clients'
 * blocking sockets and needs no thread. The tests write raw request bytes, then time how long the
 * server takes to close the connection or check that it still answers.
 */
#include "http_server.hpp"

#include <boost/asio/read_until.hpp>
#include <boost/asio/write.hpp>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <sys/socket.h>
#include <thread>

namespace kalvor {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

constexpr std::array files{EmbeddedFile{"dist/index.html", "<!doctype html>"}};

// A server in this process with short connection limits, serving on its own threads.
class LimitedServer : public ::testing::Test {
protected:
  void SetUp() override {
    // Port 0 lets the system pick a free port, which connect() asks for through port(). The limits
    // are one second for a request head and two seconds idle.
    auto listening = HttpServer::listen(io_, 0, {frontend_, forwarder_, sendable_},
                                        [this] { return io_.get_executor(); }, {1s, 2s});
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<HttpServer>>(listening));
    server_ = std::move(std::get<std::unique_ptr<HttpServer>>(listening));
    server_->start();
    runner_ = std::thread([this] { io_.run(); });
  }
  void TearDown() override {
    // The acceptor keeps the loop busy, so run() returns because of stop(). The join has to follow
    // before the members are destroyed, as destroying a joinable thread ends the program.
    io_.stop();
    runner_.join();
  }

  tcp::socket connect() {
    tcp::socket socket(client_io_);
    socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), server_->port()));
    const timeval limit{10, 0};
    setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    return socket;
  }

  // How long until the server closes the connection, reading whatever it sends meanwhile.
  static std::chrono::milliseconds time_until_closed(tcp::socket &socket, std::string *received) {
    // The clock starts after the caller has written its request, so the tests allow a lower bound
    // slightly under the configured limit.
    const auto start = std::chrono::steady_clock::now();
    std::array<char, 4096> buffer;
    boost::system::error_code error;
    while (!error) {
      const std::size_t n = socket.read_some(asio::buffer(buffer), error);
      if (received)
        received->append(buffer.data(), n);
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start);
  }

  // Members are destroyed in reverse order: server_ goes before the handlers it refers to, and io_
  // outlasts the acceptor built on it.
  asio::io_context io_;
  asio::io_context client_io_;
  ContentTypes types_;
  FrontendHandler frontend_{std::get<FileTree>(FileTree(files).sub_tree("dist")), types_};
  const SendableFiles sendable_{files};
  ApiForwarder forwarder_{
      std::get<BackendUrl>(BackendUrl::parse("http://127.0.0.1:1")), ProxySettings{}, {&io_}};
  std::unique_ptr<HttpServer> server_;
  std::thread runner_;
};

TEST_F(LimitedServer, ARequestHeadThatTakesTooLongIsCutOff) {
  tcp::socket slow = connect();
  // The blank line that ends a head is left out, so the one-second head limit applies.
  asio::write(slow, asio::buffer(std::string("GET / HTTP/1.1\r\nHost: x\r\n")));
  std::string received;
  const auto waited = time_until_closed(slow, &received);
  EXPECT_EQ(received, "");
  EXPECT_GE(waited, 800ms);
  EXPECT_LT(waited, 3000ms);
}

TEST_F(LimitedServer, AnIdleKeptAliveConnectionIsClosedAfterItsLimit) {
  tcp::socket client = connect();
  asio::write(client, asio::buffer(std::string("GET / HTTP/1.1\r\nHost: x\r\n\r\n")));
  std::string received;
  const auto waited = time_until_closed(client, &received);
  EXPECT_TRUE(received.starts_with("HTTP/1.1 200 OK")) << received;
  // This bound lies above the one-second head limit, so a close caused by that limit would fail
  // here.
  EXPECT_GE(waited, 1800ms);
  EXPECT_LT(waited, 4000ms);
}

TEST_F(LimitedServer, TheHeadLimitRestartsWithEveryRequest) {
  tcp::socket client = connect();
  // Three pauses of 700 ms add up to 2.1 s, more than either limit, so a timer that was not
  // restarted between requests would cut the connection off.
  for (int i = 0; i < 3; ++i) {
    std::this_thread::sleep_for(700ms); // idle, but within the idle limit
    asio::write(client, asio::buffer(std::string("GET / HTTP/1.1\r\nHost: x\r\n\r\n")));
    std::string answer;
    asio::read_until(client, asio::dynamic_buffer(answer), "<!doctype html>");
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 200 OK")) << answer;
  }
}

} // namespace
} // namespace kalvor
