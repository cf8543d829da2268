// Bad and hostile clients against the built binary: each gets its 4xx or is closed, while other
// clients keep being served.
#include "support/http_client.hpp"
#include "support/recording_backend.hpp"
#include "support/server_process.hpp"

#include <gtest/gtest.h>

#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <sys/resource.h>

namespace kalvor::testing {
namespace {

// The tests of this suite share one server and one backend, so damage done by one hostile client
// also shows in the tests after it.
class Robustness : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    backend_ = new RecordingBackend([](const RecordedRequest &r) {
      // The text marks an answer as coming from the backend, and its count shows how much of the
      // body got there.
      return RecordingBackend::ok("backend saw " + std::to_string(r.body.size()) + " bytes");
    });
    server_ = new RunningServer(backend_->url());
  }
  static void TearDownTestSuite() {
    // The server goes first, while the backend it forwards to still exists.
    delete server_;
    delete backend_;
  }
  static unsigned short port() { return server_->port; }
  static void expect_still_serving() {
    // This asks for a static file on purpose, so the check adds nothing to the backend's recorded
    // requests.
    EXPECT_EQ(request(port(), "GET", "/assets/digits.txt").body, "0123456789");
  }

  static RecordingBackend *backend_;
  static RunningServer *server_;
};
RecordingBackend *Robustness::backend_ = nullptr;
RunningServer *Robustness::server_ = nullptr;

// Sends raw bytes and returns everything the server answers before it closes.
std::string exchange(unsigned short port, const std::string &bytes) {
  Client client(port);
  client.send(bytes);
  const auto answer = client.read_until_closed();
  // The message is cut to 60 characters because some callers send more than a megabyte.
  EXPECT_TRUE(answer) << "the connection was not closed: " << bytes.substr(0, 60);
  return answer.value_or("");
}

TEST_F(Robustness, MalformedRequestsAreRefusedAndTheConnectionClosed) {
  const std::string bad = "HTTP/1.1 400 Bad Request\r\n";
  // A body in a coding the server cannot frame would otherwise be read as the next request.
  const std::string unframable = "HTTP/1.1 501 Not Implemented\r\n";
  // A complete second request placed where the refused body would be. If the server went on
  // reading after the refusal, it would answer this one too.
  const std::string smuggled = "DELETE /api/templates/1 HTTP/1.1\r\nHost: x\r\n\r\n";
  // Even "gzip, chunked", which ends in chunked, gets the 501, and so does a coding split over two
  // header lines. The case on /templates/ shows that the rule also holds outside /api/.
  const std::vector<std::pair<std::string, std::string>> malformed = {
      {"GARBAGE\r\n\r\n", bad},
      {"GET / HTTP/9.9\r\nHost: x\r\n\r\n", bad},
      {"GET\r\n\r\n", bad},
      {"G@T / HTTP/1.1\r\nHost: x\r\n\r\n", bad},
      {"GET / HTTP/1.1\r\nHost: x\r\nBad Header: y\r\n\r\n", bad},
      {"GET / HTTP/1.1\r\nHost: x\r\n: no name\r\n\r\n", bad},
      {"GET / HTTP/1.1\r\n\r\n", bad},
      {"GET / HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n", bad},
      {"GET noslash HTTP/1.1\r\nHost: x\r\n\r\n", bad},
      {"GET /a%zz HTTP/1.1\r\nHost: x\r\n\r\n", bad},
      {"GET * HTTP/1.1\r\nHost: x\r\n\r\n", bad},
      {"POST /api/x HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\nhello",
       bad},
      {"POST /api/x HTTP/1.1\r\nHost: x\r\nContent-Length: -1\r\n\r\n", bad},
      {"POST /api/x HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\nContent-Length: 3\r\n\r\n",
       bad},
      {"POST /api/x HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: xchunked\r\n\r\n" + smuggled,
       unframable},
      {"POST /api/x HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked, gzip\r\n\r\n" + smuggled,
       unframable},
      {"POST /api/x HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: gzip, chunked\r\n\r\n"
       "0\r\n\r\n" +
           smuggled,
       unframable},
      {"POST /api/x HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: gzip\r\n"
       "Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n" +
           smuggled,
       unframable},
      {"POST /api/x HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: xchunked\r\n"
       "Content-Length: 0\r\n\r\n" +
           smuggled,
       unframable},
      {"POST /api/x HTTP/1.0\r\nConnection: keep-alive\r\nTransfer-Encoding: identity\r\n\r\n" +
           smuggled,
       unframable},
      {"POST /templates/ HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: xchunked\r\n\r\n" + smuggled,
       unframable},
  };
  for (const auto &[bytes, status_line] : malformed) {
    const std::string answer = exchange(port(), bytes);
    EXPECT_TRUE(answer.starts_with(status_line)) << bytes << "\n" << answer;
    // Searching from position 1 skips the status line just checked, so a further "HTTP/1.1" would
    // be an answer to the second request.
    EXPECT_EQ(answer.find("HTTP/1.1", 1), std::string::npos) << bytes << "\n" << answer;
  }
  // The backend is shared by the suite, so this holds as long as no earlier test forwards a
  // request; tests that do have to stay below this one.
  EXPECT_TRUE(backend_->requests().empty());
  expect_still_serving();
}

TEST_F(Robustness, HeadersUpToTheLimitAreServedAndLargerOnesGet431) {
  const std::string long_line = "X-Long: " + std::string(200 * 1024, 'a');
  EXPECT_EQ(request(port(), "GET", "/assets/digits.txt", {long_line}).status, 200u);
  // Eight values of 128 KiB make exactly 1 MiB, with the names and other lines on top, and are
  // still served, while the single header of 1100 KiB below is refused.
  std::vector<std::string> near_limit;
  for (int i = 0; i < 8; ++i)
    near_limit.push_back("X-Part-" + std::to_string(i) + ": " + std::string(128 * 1024, 'b'));
  EXPECT_EQ(request(port(), "GET", "/api/big", near_limit).status, 200u);

  const std::string huge = "GET / HTTP/1.1\r\nHost: x\r\nX-Huge: " + std::string(1100 * 1024, 'c');
  const std::string answer = exchange(port(), huge + "\r\n\r\n");
  EXPECT_TRUE(answer.starts_with("HTTP/1.1 431 Request Header Fields Too Large\r\n"))
      << answer.substr(0, 80);
  expect_still_serving();
}

TEST_F(Robustness, BrokenChunkedBodiesEndTheirConnection) {
  // One target is forwarded and the other is not, so both ways of reading a body meet the broken
  // chunk.
  for (const std::string target : {"/api/upload", "/templates/"}) {
    const std::string answer =
        exchange(port(), "POST " + target +
                             " HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"
                             "5\r\nhello\r\nZZ\r\nnot a chunk\r\n");
    // A 2xx with the backend's text would mean that the cut-off body was passed on as complete.
    // Another status, or a close without an answer, is accepted.
    EXPECT_FALSE(answer.starts_with("HTTP/1.1 2") &&
                 answer.find("backend saw") != std::string::npos)
        << target << ": " << answer;
  }
  expect_still_serving();
}

TEST_F(Robustness, SlowClientsDoNotHoldUpOthers) {
  Client slow(port());
  const std::string request_text = "GET /assets/digits.txt HTTP/1.1\r\nHost: x\r\n\r\n";
  // The 44 bytes go out one at a time over at least 220 ms, and other clients are served at five
  // points in between, from the first byte on.
  for (std::size_t i = 0; i < request_text.size(); ++i) {
    slow.send(request_text.substr(i, 1));
    if (i % 10 == 0)
      expect_still_serving();
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_EQ(slow.read_response()->body, "0123456789");
}

TEST_F(Robustness, ClientsThatResetDuringLargeFilesDoNotEndTheServer) {
  std::string pipelined; // answers that are more than the connection's buffers hold
  for (int i = 0; i < 20; ++i)
    pipelined += "GET /assets/large.txt HTTP/1.1\r\nHost: x\r\n\r\n";
  for (int i = 0; i < 30; ++i) {
    Client client(port());
    // A small receive buffer fills quickly, so the server still has data to write when the
    // connection is reset.
    client.socket().set_option(boost::asio::socket_base::receive_buffer_size(4096));
    client.send(pipelined);
    char first = 0;
    // One received byte proves that the server has begun to answer, so the reset falls into the
    // middle of its writing.
    boost::asio::read(client.socket(), boost::asio::buffer(&first, 1));
    // Lingering for zero seconds makes close() send a reset instead of an orderly end, and the
    // server's next writes then fail.
    client.socket().set_option(boost::asio::socket_base::linger(true, 0));
    client.socket().close();
  }
  expect_still_serving();
}

// Raises the soft limit up to the hard one and does not lower it. Errors are not reported, so a
// caller has to read the limit back.
void raise_descriptor_limit(rlim_t wanted) {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = std::min(std::max(limit.rlim_cur, wanted), limit.rlim_max);
  setrlimit(RLIMIT_NOFILE, &limit);
}

TEST(ManyConnections, TenThousandIdleConnectionsWhileAnotherClientIsServed) {
  constexpr std::size_t idle_count = 10000;
  // This comes before the server is started because a child process inherits the limit, and both
  // ends of the 10000 connections need descriptors.
  raise_descriptor_limit(idle_count + 1000);
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  if (limit.rlim_cur < idle_count + 200)
    GTEST_SKIP() << "this machine allows only " << limit.rlim_cur << " open descriptors";

  RunningServer server("http://127.0.0.1:1");
  boost::asio::io_context io;
  // Declared after io, so that the sockets are destroyed before the context they belong to.
  std::vector<boost::asio::ip::tcp::socket> idle;
  idle.reserve(idle_count);
  const auto endpoint =
      boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), server.port);
  for (std::size_t i = 0; i < idle_count; ++i) {
    idle.emplace_back(io);
    idle.back().connect(endpoint);
    if (i % 2 == 0) // half of them mid-way through a request head
      boost::asio::write(idle.back(), boost::asio::buffer(std::string("GET / HTTP/1.1\r\n")));
  }
  // A connect succeeds once the system has queued it, so the server gets time to accept the rest.
  std::this_thread::sleep_for(500ms);
  const Response served = request(server.port, "GET", "/assets/digits.txt");
  EXPECT_EQ(served.body, "0123456789");
  // The idle connections are still open: a request on one of them is answered.
  boost::asio::write(idle.front(), boost::asio::buffer(std::string("Host: x\r\n\r\n")));
  // The buffer is as long as "HTTP/1.1 200", so the read ends right after the status. Connection 0
  // is one of the even ones that already sent a request line, and the Host line completes its
  // head.
  char first[12];
  boost::asio::read(idle.front(), boost::asio::buffer(first));
  EXPECT_EQ(std::string(first, 12), "HTTP/1.1 200");
  EXPECT_EQ(server.process.standard_error().find("Accept error"), std::string::npos);
}

} // namespace
} // namespace kalvor::testing
