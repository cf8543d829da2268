// Requests to the built binary that stay in the server: redirects, the embedded front end and
// the framing of its answers.
#include "support/http_client.hpp"
#include "support/recording_backend.hpp"
#include "support/server_process.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace kalvor::testing {
namespace {

// Reads in binary mode so the text can be compared byte for byte with a response body. A file that
// cannot be opened gives an empty string, not an error.
std::string fixture(const std::string &name) {
  std::ifstream in(std::string(KALVOR_FIXTURES) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// One backend and one server serve the whole suite, so requests the backend records pile up from
// test to test. A new test here that reaches the backend would upset the check below that none has
// arrived.
class Routing : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // The backend has to exist first, because its port is chosen while it is constructed and the
    // server takes the resulting URL as an argument.
    backend_ = new RecordingBackend();
    server_ = new RunningServer(backend_->url());
  }
  static void TearDownTestSuite() {
    // The server goes first, so it is no longer running when the backend behind it shuts down.
    delete server_;
    delete backend_;
  }
  static unsigned short port() { return server_->port; }

  static RecordingBackend *backend_;
  static RunningServer *server_;
};
RecordingBackend *Routing::backend_ = nullptr;
RunningServer *Routing::server_ = nullptr;

// In the table an empty type or location means the header is missing or empty, since
// Response::header gives an empty string for both. The redirect targets are relative: "/assets" is
// sent to "assets/".
TEST_F(Routing, FrontEndPathsGiveFilesRedirectsOrTheStartPage) {
  const std::string start_page = fixture("site/index.html");
  struct Case {
    std::string target;
    unsigned status;
    std::string type;
    std::string location;
  };
  const std::vector<Case> cases = {
      {"/", 200, "text/html; charset=utf-8", ""},
      {"/index.html", 301, "", "./"},
      {"/assets/index-abc123.js", 200, "text/javascript; charset=utf-8", ""},
      {"/assets/index-abc123.css", 200, "text/css; charset=utf-8", ""},
      {"/assets", 301, "", "assets/"},
      {"/assets/", 200, "text/html; charset=utf-8", ""},
      {"/assets/index.html", 200, "text/html; charset=utf-8", ""},
      {"/assets/missing.js", 200, "text/html; charset=utf-8", ""},
      {"/templates/7/edit", 200, "text/html; charset=utf-8", ""},
      {"/favicon.ico", 200, "text/html; charset=utf-8", ""},
      {"/assets/blob", 200, "image/png", ""},
      {"/assets/notes", 200, "text/plain; charset=utf-8", ""},
  };
  for (const Case &c : cases) {
    const Response response = request(port(), "GET", c.target);
    EXPECT_EQ(response.status, c.status) << c.target;
    EXPECT_EQ(response.header("Content-Type"), c.type) << c.target;
    EXPECT_EQ(response.header("Location"), c.location) << c.target;
    EXPECT_FALSE(response.has("Last-Modified") || response.has("ETag") ||
                 response.has("Cache-Control"))
        << c.target;
    // Status and type alone cannot tell a fallback from a real page, so the body decides.
    // "/assets/missing.js" must bring the start page as HTML and not a 404.
    if (c.type == "text/html; charset=utf-8") {
      EXPECT_EQ(response.body, start_page) << c.target;
    }
  }
  // A real asset, by contrast, has to arrive with its own bytes, an exact length and the offer of
  // ranges.
  const Response module = request(port(), "GET", "/assets/index-abc123.js");
  EXPECT_EQ(module.body, fixture("site/assets/index-abc123.js"));
  EXPECT_EQ(module.header("Accept-Ranges"), "bytes");
  EXPECT_EQ(module.header("Content-Length"), std::to_string(module.body.size()));
}

TEST_F(Routing, ClientRoutesGetTheStartPageWhateverTheMethod) {
  for (const char *method : {"GET", "POST", "PUT", "DELETE", "PATCH", "OPTIONS"}) {
    // The same two-byte body goes out with each method, GET included, so request() adds
    // "Content-Length: 2" every time.
    const Response response = request(port(), method, "/templates/", {}, "{}");
    EXPECT_EQ(response.status, 200u) << method;
    EXPECT_EQ(response.body, fixture("site/index.html")) << method;
  }
}

TEST_F(Routing, OptionsForTheWholeServerIsAnsweredWithAnEmptyOk) {
  // The target "*" is no path. It goes into the request line unchanged, as "OPTIONS * HTTP/1.1".
  const Response response = request(port(), "OPTIONS", "*");
  EXPECT_EQ(response.status, 200u);
  EXPECT_EQ(response.header("Content-Length"), "0");
  EXPECT_TRUE(response.body.empty());
}

TEST_F(Routing, NonCanonicalPathsAreRedirectedWithTheQueryKept) {
  // Paths are cleaned after decoding: "/a%2F%2Fb" becomes "/a//b" and then "/a/b". Dot segments
  // are resolved, a trailing slash survives, and the query is carried over untouched.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/api", "/api/"},     {"/api?x=1", "/api/?x=1"},
      {"//api", "/api/"},    {"/api/../x?a=1&b=2", "/x?a=1&b=2"},
      {"/a%2F%2Fb", "/a/b"}, {"/a/./b/", "/a/b/"},
  };
  for (const auto &[target, location] : cases) {
    const Response response = request(port(), "GET", target);
    EXPECT_EQ(response.status, 301u) << target;
    EXPECT_EQ(response.header("Location"), location) << target;
  }
  // The backend is shared, so this also covers the tests of the suite that ran earlier in the same
  // process.
  EXPECT_TRUE(backend_->requests().empty()) << "a redirect never reaches the backend";

  const Response get = request(port(), "GET", "/x//y?a=1&b=2");
  EXPECT_EQ(get.header("Content-Type"), "text/html; charset=utf-8");
  // The link sits in HTML, so its "&" is escaped as "&amp;", while the Location header in the
  // table above carries the plain character.
  EXPECT_EQ(get.body, "<a href=\"/x/y?a=1&amp;b=2\">Moved Permanently</a>.\n\n");
  const Response head = request(port(), "HEAD", "/x//y");
  EXPECT_EQ(head.header("Content-Type"), "text/html; charset=utf-8");
  // A redirect answering HEAD names the type of the page it leaves out but gives no length for it.
  EXPECT_FALSE(head.has("Content-Length"));
  // For POST the redirect comes without the small HTML page, and so without a type.
  const Response post = request(port(), "POST", "/x//y", {}, "data");
  EXPECT_FALSE(post.has("Content-Type"));
  EXPECT_EQ(post.body, "");
}

TEST_F(Routing, HeadGetsTheHeadersAlone) {
  // The length must be that of the file a GET would bring. request() tells the parser that no body
  // follows, otherwise it would wait for the bytes this header announces.
  const Response head = request(port(), "HEAD", "/assets/index-abc123.css");
  EXPECT_EQ(head.status, 200u);
  EXPECT_EQ(head.header("Content-Length"),
            std::to_string(fixture("site/assets/index-abc123.css").size()));
  EXPECT_EQ(head.body, "");
}

TEST_F(Routing, RangesArriveAsSinglePartsMultipartsOr416) {
  // The file holds the ten digits 0 to 9 and both ends of a range are inclusive, so 2-4 is three
  // bytes out of 10.
  const Response single = request(port(), "GET", "/assets/digits.txt", {"Range: bytes=2-4"});
  EXPECT_EQ(single.status, 206u);
  EXPECT_EQ(single.body, "234");
  EXPECT_EQ(single.header("Content-Range"), "bytes 2-4/10");

  // "0-0" asks for the first byte and "-1" for the last one, which the second part reports as 9-9.
  // Two ranges need a multipart body, whose length must count the boundaries and part headers too.
  const Response multi = request(port(), "GET", "/assets/digits.txt", {"Range: bytes=0-0,-1"});
  EXPECT_EQ(multi.status, 206u);
  EXPECT_TRUE(multi.header("Content-Type").starts_with("multipart/byteranges; boundary="));
  EXPECT_EQ(multi.header("Content-Length"), std::to_string(multi.body.size()));
  EXPECT_NE(multi.body.find("Content-Range: bytes 9-9/10\r\nContent-Type: text/plain"),
            std::string::npos);

  // Offset 50 lies beyond the ten bytes, so nothing can be sent and Content-Range gives just the
  // total size.
  const Response refused = request(port(), "GET", "/assets/digits.txt", {"Range: bytes=50-"});
  EXPECT_EQ(refused.status, 416u);
  EXPECT_EQ(refused.header("Content-Range"), "bytes */10");
  EXPECT_EQ(refused.body, "invalid range: failed to overlap\n");
}

TEST_F(Routing, LargeFilesArriveWholeOrInRangesOnKeptAliveConnections) {
  const std::string large = fixture("site/assets/large.txt");
  Client client(port());
  // All three requests leave in one write, so the server has to answer them in order on a single
  // connection.
  client.send("GET /assets/large.txt HTTP/1.1\r\nHost: x\r\n\r\n"
              "GET /assets/large.txt HTTP/1.1\r\nHost: x\r\nRange: bytes=70000-70009\r\n\r\n"
              "GET /assets/digits.txt HTTP/1.1\r\nHost: x\r\n\r\n");
  const auto whole = client.read_response();
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->header("Content-Length"), std::to_string(large.size()));
  // Compared inside EXPECT_TRUE, a mismatch is reported without printing both large bodies.
  EXPECT_TRUE(whole->body == large);
  const auto part = client.read_response();
  ASSERT_TRUE(part);
  EXPECT_EQ(part->status, 206u);
  EXPECT_EQ(part->header("Content-Range"), "bytes 70000-70009/" + std::to_string(large.size()));
  EXPECT_EQ(part->body, large.substr(70000, 10));
  // The third answer parses only if the two before it were framed exactly; a surplus or missing
  // byte would shift its start.
  EXPECT_EQ(client.read_response()->body, "0123456789");
}

TEST_F(Routing, ServesIPv6ClientsOnTheSamePort) {
  Client client(port(), "::1");
  client.send("GET / HTTP/1.1\r\nHost: [::1]\r\n\r\n");
  const auto response = client.read_response();
  ASSERT_TRUE(response);
  EXPECT_EQ(response->status, 200u);
}

TEST_F(Routing, KeepsConnectionsAliveAndAnswersPipelinedRequestsInOrder) {
  Client client(port());
  client.send("GET /assets/digits.txt HTTP/1.1\r\nHost: x\r\n\r\n"
              "GET /assets/index-abc123.css HTTP/1.1\r\nHost: x\r\n\r\n");
  EXPECT_EQ(client.read_response()->body, "0123456789");
  EXPECT_EQ(client.read_response()->body, fixture("site/assets/index-abc123.css"));
  // Sent after the first two answers have been read, so it also shows that the connection stayed
  // open when the pipeline ran dry.
  client.send("GET /assets/digits.txt HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  const auto last = client.read_response();
  ASSERT_TRUE(last);
  EXPECT_EQ(last->header("Connection"), "close");
  // This tests that a value came back, not what it holds. An empty string passes, because it means
  // the server closed in time; a timeout gives no value.
  EXPECT_TRUE(client.read_until_closed());
}

TEST_F(Routing, Http10ClientsGetAnHttp10AnswerAndAClosedConnection) {
  Client client(port());
  client.send("GET /assets/digits.txt HTTP/1.0\r\n\r\n");
  // The raw bytes are read so that the status line itself can be checked. Getting a value at all
  // proves the connection was closed.
  const auto answer = client.read_until_closed();
  ASSERT_TRUE(answer);
  EXPECT_TRUE(answer->starts_with("HTTP/1.0 200 OK\r\n")) << *answer;
  EXPECT_TRUE(answer->ends_with("\r\n\r\n0123456789")) << *answer;
  EXPECT_EQ(answer->find("Connection:"), std::string::npos) << *answer;
}

TEST_F(Routing, Http10ClientsAskingForKeepAliveKeepAnswersOfKnownLength) {
  Client client(port());
  client.send("GET /assets/digits.txt HTTP/1.0\r\nConnection: keep-alive\r\n\r\n"
              "HEAD /templates/ HTTP/1.0\r\nConnection: keep-alive\r\n\r\n");
  const auto file = client.read_response();
  ASSERT_TRUE(file);
  // Beast writes the version as major times ten plus minor, so HTTP/1.0 is 10.
  EXPECT_EQ(file->version, 10u);
  EXPECT_EQ(file->header("Connection"), "keep-alive");
  EXPECT_EQ(file->body, "0123456789");
  // The flag marks an answer to HEAD, so the parser does not wait for a body.
  const auto head = client.read_response(true);
  ASSERT_TRUE(head);
  EXPECT_EQ(head->header("Connection"), "keep-alive");
  // A start page that would have to be chunked ends with the connection instead.
  RunningServer large("http://127.0.0.1:1", KALVOR_FIXTURE_LARGE_INDEX);
  Client long_page(large.port);
  long_page.send("GET /templates/ HTTP/1.0\r\nConnection: keep-alive\r\n\r\n");
  const auto answer = long_page.read_until_closed();
  ASSERT_TRUE(answer);
  // HTTP/1.0 has no chunked coding, so the page must follow the headers as plain bytes, with the
  // close marking its end.
  EXPECT_TRUE(answer->ends_with(fixture("large-index/index.html")));
  EXPECT_EQ(answer->find("Connection:"), std::string::npos) << answer->substr(0, 200);
}

TEST(StartPage, LongPagesAreChunkedAndShortOnesCarryTheirLength) {
  RunningServer large("http://127.0.0.1:1", KALVOR_FIXTURE_LARGE_INDEX);
  const Response chunked = request(large.port, "GET", "/templates/");
  EXPECT_EQ(chunked.header("Transfer-Encoding"), "chunked");
  EXPECT_FALSE(chunked.has("Content-Length"));
  // The parser removes the chunk framing, so the body can be compared directly with the file.
  EXPECT_EQ(chunked.body, fixture("large-index/index.html"));

  RunningServer small("http://127.0.0.1:1");
  const Response plain = request(small.port, "GET", "/templates/");
  EXPECT_EQ(plain.header("Content-Length"), std::to_string(fixture("site/index.html").size()));
  EXPECT_FALSE(plain.has("Transfer-Encoding"));
}

TEST(StartPage, MissingStartPageGives500OnEveryFallback) {
  RunningServer server("http://127.0.0.1:1", KALVOR_FIXTURE_NO_INDEX);
  // The root, a client route and a missing asset all fall back to the start page, so each one
  // fails when it is absent.
  for (const char *target : {"/", "/templates/", "/assets/nothing.js"}) {
    const Response response = request(server.port, "GET", target);
    EXPECT_EQ(response.status, 500u) << target;
    EXPECT_EQ(response.body, "index.html not found\n");
  }
  // Files that do exist are still served without a start page.
  EXPECT_EQ(request(server.port, "GET", "/assets/app.js").status, 200u);
}

} // namespace
} // namespace kalvor::testing
