// Requests under /api/ through the built binary to a recording backend.
#include "support/http_client.hpp"
#include "support/recording_backend.hpp"
#include "support/server_process.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace kalvor::testing {
namespace {

TEST(Forwarding, PathsJoinTheBackendPathAndLoseTheApiPrefix) {
  struct Case {
    std::string backend_path;
    std::string browser;
    std::string received;
  };
  // A backend path of "" or "/" receives the request without /api, while "/svc" keeps it, as in
  // "/svc/api/templates/", and "/api" does not get it twice. The escaped slash arrives decoded
  // where the prefix is removed and stays %2F under "/svc". Queries pass unchanged, and the
  // backend's own query comes first, as in "k=v&a=1".
  const std::vector<Case> cases = {
      {"", "/api/templates/", "/templates/"},
      {"", "/api/templates/7/", "/templates/7/"},
      {"", "/api/", "/"},
      {"", "/api/templates/?a=1", "/templates/?a=1"},
      {"", "/api/a%2Fb", "/a/b"},
      {"", "/api/%D1%88%D0%B0?q=%20x", "/%D1%88%D0%B0?q=%20x"},
      {"/", "/api/templates/", "/templates/"},
      {"/api", "/api/templates/", "/api/templates/"},
      {"/svc", "/api/templates/", "/svc/api/templates/"},
      {"/svc", "/api/a%2Fb", "/svc/api/a%2Fb"},
      {"/svc/", "/api/templates/", "/svc/api/templates/"},
      {"/?k=v", "/api/x?a=1", "/x?k=v&a=1"},
  };
  // A new backend for each case makes requests()[0] the request of that case.
  for (const Case &c : cases) {
    RecordingBackend backend;
    RunningServer server(backend.url(c.backend_path));
    EXPECT_EQ(request(server.port, "GET", c.browser).status, 200u) << c.browser;
    ASSERT_TRUE(backend.wait_for_requests(1));
    EXPECT_EQ(backend.requests()[0].target, c.received) << c.backend_path << " " << c.browser;
  }
}

// Runs a server in front of a recording backend. A test calls start() before anything else, since
// port() and only_request() dereference pointers that are null until then. The server is declared
// last and so destroyed first, while its backend still exists.
class Forwarder : public ::testing::Test {
protected:
  void start(RecordingBackend::Responder responder = [](const RecordedRequest &) {
    return RecordingBackend::ok();
  }) {
    // The backend comes first because the server is started with its URL.
    backend_ = std::make_unique<RecordingBackend>(std::move(responder));
    server_ = std::make_unique<RunningServer>(backend_->url());
  }
  unsigned short port() const { return server_->port; }
  // Fits tests that have sent exactly one request so far. It uses EXPECT because ASSERT cannot
  // return from a function with a result, and so hands back an empty record when nothing arrived.
  RecordedRequest only_request() const {
    EXPECT_TRUE(backend_->wait_for_requests(1));
    const auto requests = backend_->requests();
    EXPECT_EQ(requests.size(), 1u);
    return requests.empty() ? RecordedRequest{} : requests[0];
  }

  std::unique_ptr<RecordingBackend> backend_;
  std::unique_ptr<RunningServer> server_;
};

TEST_F(Forwarder, SetsHostAppendsForwardedForAndSendsNoEmptyUserAgent) {
  start();
  // The two header lines reach the backend as one list, with the address of the connecting client
  // added at the end.
  request(port(), "GET", "/api/x", {"X-Forwarded-For: 10.0.0.1", "X-Forwarded-For: 10.0.0.2"});
  const RecordedRequest first = only_request();
  // The backend sees its own address as Host, not the one the browser used.
  EXPECT_EQ(first.header("Host"), "127.0.0.1:" + std::to_string(backend_->port()));
  EXPECT_EQ(first.header("X-Forwarded-For"), "10.0.0.1, 10.0.0.2, 127.0.0.1");
  // A browser that sends no User-Agent must not get one made up for it on the way.
  EXPECT_EQ(first.headers.count("User-Agent"), 0u);
  EXPECT_EQ(first.headers.count("X-Forwarded-Host"), 0u);
  EXPECT_EQ(first.version, 11u);

  // Without an earlier X-Forwarded-For the list is just the peer's address, and an IPv6 one is
  // written without brackets.
  Client v6(port(), "::1");
  v6.send("GET /api/y HTTP/1.1\r\nHost: x\r\nUser-Agent: browser/1\r\n\r\n");
  ASSERT_TRUE(v6.read_response());
  ASSERT_TRUE(backend_->wait_for_requests(2));
  EXPECT_EQ(backend_->requests()[1].header("X-Forwarded-For"), "::1");
  EXPECT_EQ(backend_->requests()[1].header("User-Agent"), "browser/1");

  // A User-Agent that is present but empty is left out, not forwarded as an empty header.
  request(port(), "GET", "/api/z", {"User-Agent:"});
  ASSERT_TRUE(backend_->wait_for_requests(3));
  EXPECT_EQ(backend_->requests()[2].headers.count("User-Agent"), 0u);
}

// Connection can name further headers that end at this hop, so X-Secret in the request and
// X-Internal in the answer have to go along with the fixed set.
TEST_F(Forwarder, DropsHopByHopHeadersBothWays) {
  start([](const RecordedRequest &) {
    return std::string("HTTP/1.1 201 Created\r\nConnection: X-Internal\r\nX-Internal: 1\r\n"
                       "Keep-Alive: timeout=5\r\nProxy-Authenticate: Basic\r\nUpgrade: h2c\r\n"
                       "Location: http://backend/elsewhere\r\nSet-Cookie: s=1\r\n"
                       "Content-Length: 4\r\n\r\nmade");
  });
  const Response response =
      request(port(), "POST", "/api/templates/",
              {"Connection: keep-alive, X-Secret", "X-Secret: s", "Keep-Alive: 300",
               "Proxy-Authorization: Basic eA==", "Proxy-Connection: keep-alive", "Te: gzip",
               "Trailer: X-T", "Upgrade: websocket", "Cookie: c=1", "Content-Type: text/plain"},
              "body");
  const RecordedRequest received = only_request();
  // The exact list, order included, reveals any header that slipped through, which separate
  // lookups of known names would not.
  EXPECT_EQ(received.header_names(),
            (std::vector<std::string>{"Cookie", "Content-Type", "Content-Length", "Host",
                                      "X-Forwarded-For"}));
  EXPECT_EQ(received.body, "body");

  EXPECT_EQ(response.status, 201u);
  EXPECT_EQ(response.body, "made");
  // Location is relayed as the backend wrote it, even though it names the backend's host.
  EXPECT_EQ(response.header("Location"), "http://backend/elsewhere");
  EXPECT_EQ(response.header("Set-Cookie"), "s=1");
  for (const char *hop : {"X-Internal", "Keep-Alive", "Proxy-Authenticate", "Upgrade"})
    EXPECT_FALSE(response.has(hop)) << hop;
}

TEST_F(Forwarder, RelaysErrorStatusesWithTheirBodies) {
  start([](const RecordedRequest &r) {
    // Putting the method into the body shows with one comparison that DELETE reached the backend
    // and that the error body came back.
    const std::string body = "{\"detail\":\"" + r.method + "\"}";
    return "HTTP/1.1 404 Not Found\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
  });
  const Response response = request(port(), "DELETE", "/api/templates/9/");
  EXPECT_EQ(response.status, 404u);
  EXPECT_EQ(response.header("Content-Type"), "application/json");
  EXPECT_EQ(response.body, "{\"detail\":\"DELETE\"}");
}

TEST_F(Forwarder, StreamsLargeBodiesBothWays) {
  // The odd extra bytes make the last chunk a partial one: the upload is 80 chunks of 65536 bytes
  // and one of 17, the download 31 chunks of 100000 and one of 45733.
  const std::string upload(5 * 1024 * 1024 + 17, 'u');
  const std::string download(3 * 1024 * 1024 + 5, 'd');
  start([&download](const RecordedRequest &) {
    std::string answer = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (std::size_t at = 0; at < download.size(); at += 100000) {
      const std::string piece = download.substr(at, 100000);
      std::ostringstream size;
      // Chunk sizes are written in hex, so 100000 bytes are announced as 186a0.
      size << std::hex << piece.size();
      answer += size.str() + "\r\n" + piece + "\r\n";
    }
    return answer + "0\r\n\r\n";
  });
  Client client(port());
  std::string raw = "POST /api/files/ HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n";
  for (std::size_t at = 0; at < upload.size(); at += 65536) {
    const std::string piece = upload.substr(at, 65536);
    std::ostringstream size;
    size << std::hex << piece.size();
    raw += size.str() + "\r\n" + piece + "\r\n";
  }
  client.send(raw + "0\r\n\r\n");
  const auto response = client.read_response();
  ASSERT_TRUE(response);
  EXPECT_EQ(response->body.size(), download.size());
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing megabytes of text.
  EXPECT_TRUE(response->body == download);
  const RecordedRequest received = only_request();
  // The upload came without a length, so it has to be chunked towards the backend as well.
  EXPECT_TRUE(received.chunked);
  EXPECT_EQ(received.body.size(), upload.size());
}

TEST_F(Forwarder, ReusesBackendConnections) {
  // Echoing the method and body shows whether bytes of one request spill into the next on a reused
  // connection: a GET must come back as "GET " with nothing behind it.
  start([](const RecordedRequest &r) { return RecordingBackend::ok(r.method + " " + r.body); });
  Client kept(port());
  // Requests with and without bodies take turns on one kept-alive connection.
  for (int i = 0; i < 5; ++i) {
    const std::string body = "body " + std::to_string(i);
    kept.send(i % 2 == 0 ? "GET /api/templates/ HTTP/1.1\r\nHost: x\r\n\r\n"
                         : "POST /api/templates/ HTTP/1.1\r\nHost: x\r\nContent-Length: " +
                               std::to_string(body.size()) + "\r\n\r\n" + body);
    const auto answer = kept.read_response();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->body, i % 2 == 0 ? "GET " : "POST " + body);
  }
  // Five requests over one browser connection share a single backend connection, so a body must be
  // fully consumed before the connection is used again.
  EXPECT_EQ(backend_->connections(), 1);
  // Each of the server's threads keeps idle backend connections of its own.
  const int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // These requests run one after another, so a thread has no need of a second backend connection.
  // With 4 threads, 12 requests may leave at most 4 connections, the earlier one included. The
  // bound is at least 1 because hardware_concurrency() may return 0.
  for (int i = 0; i < 3 * threads; ++i)
    EXPECT_EQ(request(port(), "GET", "/api/templates/").status, 200u);
  EXPECT_LE(backend_->connections(), threads);
}

TEST_F(Forwarder, RelaysExpectContinueAndHeadAnswers) {
  // The HEAD answer announces 100 bytes and sends none, as HTTP allows for HEAD.
  start([](const RecordedRequest &r) {
    if (r.method == "HEAD")
      return std::string("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n");
    return RecordingBackend::ok("got " + r.body);
  });
  Client client(port());
  client.send(
      "PUT /api/x HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: 5\r\n\r\n");
  // The body is held back until the interim 100 arrives, which is read as an answer of its own
  // before the final one.
  const auto interim = client.read_response();
  ASSERT_TRUE(interim);
  EXPECT_EQ(interim->status, 100u);
  client.send("hello");
  const auto final_answer = client.read_response();
  ASSERT_TRUE(final_answer);
  EXPECT_EQ(final_answer->body, "got hello");

  client.send("HEAD /api/x HTTP/1.1\r\nHost: x\r\n\r\n");
  // No body follows this head despite its Content-Length, so the call differs from the other reads
  // by its argument.
  const auto head = client.read_response(true);
  ASSERT_TRUE(head);
  EXPECT_EQ(head->header("Content-Length"), "100");
  // A further request on the same connection shows that neither side is still waiting for the 100
  // announced bytes.
  client.send("GET /api/x HTTP/1.1\r\nHost: x\r\n\r\n");
  EXPECT_EQ(client.read_response()->body, "got ");
}

// The client announces 1000000 bytes and sends none. The backend's 413 has to arrive as the first
// answer, with no interim 100 before it.
TEST(ForwarderEarlyAnswers, AnAnswerBeforeTheBodyIsRelayedAndEndsTheConnection) {
  RecordingBackend backend(
      [](const RecordedRequest &) {
        return std::string("HTTP/1.1 413 Payload Too Large\r\nContent-Length: 3\r\n\r\nbig");
      },
      true);
  RunningServer server(backend.url());
  Client client(server.port);
  client.send("POST /api/files/ HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\n"
              "Content-Length: 1000000\r\n\r\n");
  const auto answer = client.read_response();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 413u);
  EXPECT_EQ(answer->body, "big");
  // With the announced body still outstanding, the server cannot tell where a next request would
  // begin, so it must close the connection.
  EXPECT_TRUE(client.read_until_closed(2000ms));
  EXPECT_EQ(request(server.port, "GET", "/").status, 200u);
}

TEST_F(Forwarder, Http10ClientsGetAnHttp10Answer) {
  start([](const RecordedRequest &r) {
    // The target has already lost its /api prefix here, so "/api/sized" arrives as "/sized".
    if (r.target == "/sized")
      return RecordingBackend::ok("sized");
    return std::string(
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n");
  });
  Client client(port());
  client.send("GET /api/x HTTP/1.0\r\n\r\n");
  const auto answer = client.read_until_closed();
  ASSERT_TRUE(answer);
  EXPECT_TRUE(answer->starts_with("HTTP/1.0 200 OK\r\n")) << *answer;
  // HTTP/1.0 has no chunked coding, so the chunk lines are removed and the end of the connection
  // marks the end of the body.
  EXPECT_TRUE(answer->ends_with("\r\n\r\nabc")) << *answer;

  // Asked to keep the connection, an answer of known length keeps it; one of unknown length
  // can only end with it.
  Client kept(port());
  kept.send("GET /api/sized HTTP/1.0\r\nConnection: keep-alive\r\n\r\n");
  const auto sized = kept.read_response();
  ASSERT_TRUE(sized);
  EXPECT_EQ(sized->version, 10u);
  // HTTP/1.0 closes by default, so a kept connection has to be confirmed in the answer.
  EXPECT_EQ(sized->header("Connection"), "keep-alive");
  EXPECT_EQ(sized->body, "sized");
  kept.send("GET /api/x HTTP/1.0\r\nConnection: keep-alive\r\n\r\n");
  const auto streamed = kept.read_until_closed();
  ASSERT_TRUE(streamed);
  EXPECT_TRUE(streamed->ends_with("\r\n\r\nabc")) << *streamed;
  // The wish to keep the connection is not confirmed here, because closing it is what ends a body
  // of unknown length.
  EXPECT_EQ(streamed->find("Connection:"), std::string::npos) << *streamed;
}

// A closed port, an empty address, one without an http scheme and one with a foreign scheme all
// let the server start and fail at each request with the same bare 502.
TEST(ForwarderFailures, UnreachableBackendGives502AndOneLogLinePerRequest) {
  const unsigned short closed = free_port();
  for (const std::string &api : {"http://127.0.0.1:" + std::to_string(closed), std::string(""),
                                 std::string("localhost:8000"), std::string("ftp://127.0.0.1/")}) {
    RunningServer server(api);
    for (int i = 0; i < 2; ++i) {
      const Response response = request(server.port, "POST", "/api/templates/", {}, "{}");
      EXPECT_EQ(response.status, 502u) << api;
      EXPECT_EQ(response.body, "") << api;
      EXPECT_EQ(response.header("Content-Length"), "0") << api;
      EXPECT_FALSE(response.has("Content-Type")) << api;
    }
    EXPECT_TRUE(server.process.wait_for_output("http: proxy error: ", 2)) << api;
    // Waiting for a third line that does not come within 100 ms shows that the two requests logged
    // exactly two lines.
    EXPECT_FALSE(server.process.wait_for_output("http: proxy error: ", 3, 100ms)) << api;
  }
}

// Unread body bytes would be taken for the next request. A small body can be read and thrown away
// to keep the connection, while for a large one, or one the client is still holding back, closing
// is expected.
TEST(ForwarderFailures, A502KeepsTheConnectionUnlessALargeBodyIsLeftUnread) {
  RunningServer server("http://127.0.0.1:" + std::to_string(free_port()));
  const std::string small(1000, 's');
  const std::string large(300 * 1024, 'l');
  struct Case {
    std::string name;
    std::string request;
    bool kept;
  };
  // The chunked cases give the same sizes in hex: 3e8 is 1000 and 4b000 is 307200, the 300 KiB of
  // the large body.
  const std::vector<Case> cases = {
      {"no body", "GET /api/x HTTP/1.1\r\nHost: x\r\n\r\n", true},
      {"small body", "POST /api/x HTTP/1.1\r\nHost: x\r\nContent-Length: 1000\r\n\r\n" + small,
       true},
      {"small chunked body",
       "POST /api/x HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n3e8\r\n" + small +
           "\r\n0\r\n\r\n",
       true},
      {"HTTP/1.0 keep-alive",
       "POST /api/x HTTP/1.0\r\nConnection: keep-alive\r\nContent-Length: 1000\r\n\r\n" + small,
       true},
      {"large body", "POST /api/x HTTP/1.1\r\nHost: x\r\nContent-Length: 307200\r\n\r\n" + large,
       false},
      {"large chunked body",
       "POST /api/x HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n4b000\r\n" + large +
           "\r\n0\r\n\r\n",
       false},
      {"body awaiting 100 Continue",
       "POST /api/x HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: 10\r\n\r\n",
       false},
  };
  for (const Case &c : cases) {
    Client client(server.port);
    client.send(c.request);
    const auto answer = client.read_response();
    ASSERT_TRUE(answer) << c.name;
    EXPECT_EQ(answer->status, 502u) << c.name;
    if (c.kept) {
      EXPECT_NE(answer->header("Connection"), "close") << c.name;
      // A correct file answer on the same connection shows that the body was consumed to its last
      // byte.
      client.send("GET /assets/digits.txt HTTP/1.1\r\nHost: x\r\n\r\n");
      const auto next = client.read_response();
      ASSERT_TRUE(next) << c.name;
      EXPECT_EQ(next->body, "0123456789") << c.name;
    } else {
      // HTTP/1.1 keeps connections by default and so has to announce the close, whereas an
      // HTTP/1.0 answer closes without saying so.
      EXPECT_EQ(answer->header("Connection"), answer->version >= 11 ? "close" : "") << c.name;
      EXPECT_TRUE(client.read_until_closed()) << c.name;
    }
  }
}

TEST(ForwarderProxies, RemoteBackendsGoThroughTheEnvironmentsProxyAndLoopbackOnesDoNot) {
  RecordingBackend proxy;
  // NO_PROXY names a different host and so does not exempt this backend. The backend's name need
  // not resolve here, as the proxy is the one contacted.
  RunningServer remote("http://backend.example:8000/svc", KALVOR_FIXTURE_SITE,
                       {{"HTTP_PROXY", proxy.url()}, {"NO_PROXY", "other.example"}});
  EXPECT_EQ(request(remote.port, "GET", "/api/templates/?a=1").status, 200u);
  ASSERT_TRUE(proxy.wait_for_requests(1));
  // A proxy needs the absolute form of the target to know where to send the request, while Host
  // still names the backend.
  EXPECT_EQ(proxy.requests()[0].target, "http://backend.example:8000/svc/api/templates/?a=1");
  EXPECT_EQ(proxy.requests()[0].header("Host"), "backend.example:8000");

  RecordingBackend local;
  RunningServer direct(local.url(), KALVOR_FIXTURE_SITE, {{"HTTP_PROXY", proxy.url()}});
  EXPECT_EQ(request(direct.port, "GET", "/api/x").status, 200u);
  ASSERT_TRUE(local.wait_for_requests(1));
  EXPECT_EQ(local.requests()[0].target, "/x");
  // The count is still the one request from the first half, so the loopback request went past the
  // proxy.
  EXPECT_EQ(proxy.requests().size(), 1u);
}

// An https backend played by "openssl s_server" with a certificate of its own making.
class TlsBackend : public ::testing::Test {
protected:
  void SetUp() override {
    // A skip in SetUp leaves out the test body, but TearDown still runs and then finds a null
    // server_ and an empty folder_.
    if (access(openssl, X_OK) != 0)
      GTEST_SKIP() << "no openssl program";
    // The free port serves here as a number that tells the folders of different runs apart; the
    // backend gets its own port below.
    folder_ =
        std::filesystem::temp_directory_path() / ("kalvor-tls-" + std::to_string(free_port()));
    std::filesystem::create_directories(folder_);
    // The certificate names localhost because url() connects by that name, and it is self-signed,
    // so nothing trusts it by default. With -nodes the key is stored unencrypted and s_server can
    // start without asking for a passphrase.
    ServerProcess make_certificate(openssl, {"req", "-x509", "-newkey", "rsa:2048", "-nodes",
                                             "-days", "1", "-subj", "/CN=localhost", "-addext",
                                             "subjectAltName=DNS:localhost", "-keyout", key(),
                                             "-out", certificate()});
    ASSERT_EQ(make_certificate.wait_for_exit(20s), 0) << make_certificate.standard_error();
    port_ = free_port();
    // With -www s_server answers requests with a status page of its own, so no backend code is
    // needed.
    server_ = std::make_unique<ServerProcess>(
        openssl, std::vector<std::string>{"s_server", "-accept", std::to_string(port_), "-cert",
                                          certificate(), "-key", key(), "-www", "-quiet"});
    ASSERT_TRUE(server_->wait_until_listening(port_));
  }
  void TearDown() override {
    // The process that uses the certificate and key is stopped before their folder is removed.
    server_.reset();
    std::filesystem::remove_all(folder_);
  }
  std::string certificate() const { return (folder_ / "cert.pem").string(); }
  std::string key() const { return (folder_ / "key.pem").string(); }
  std::string url() const { return "https://localhost:" + std::to_string(port_) + "/"; }

  static constexpr const char *openssl = "/usr/bin/openssl";
  std::filesystem::path folder_;
  unsigned short port_ = 0;
  std::unique_ptr<ServerProcess> server_;
};

TEST_F(TlsBackend, AnUntrustedCertificateIsRefusedWith502) {
  RunningServer kalvor(url());
  EXPECT_EQ(request(kalvor.port, "GET", "/api/status").status, 502u);
  // The log line shows that the 502 comes from certificate checking and not from a backend that
  // could not be reached.
  EXPECT_TRUE(kalvor.process.wait_for_output("http: proxy error: tls: certificate verify failed"))
      << kalvor.process.standard_error();
}

TEST_F(TlsBackend, ATrustedCertificateIsReachedOverTls) {
  // SSL_CERT_FILE points OpenSSL at this certificate as its trusted set, and being self-signed it
  // can vouch for itself.
  RunningServer kalvor(url(), KALVOR_FIXTURE_SITE, {{"SSL_CERT_FILE", certificate()}});
  const Response response = request(kalvor.port, "GET", "/api/status");
  EXPECT_EQ(response.status, 200u) << kalvor.process.standard_error();
  // The status page mentions s_server, which shows that the body came from the TLS backend.
  EXPECT_NE(response.body.find("s_server"), std::string::npos) << response.body;
}

TEST(ForwarderFailures, BrowserGoingAwayCancelsTheForwardedRequest) {
  RecordingBackend backend([](const RecordedRequest &) {
    // The backend answers after 1500 ms but the log line is awaited for 1000 ms, so it has to come
    // from the cancellation and not from a failure to deliver a late answer.
    std::this_thread::sleep_for(1500ms);
    return RecordingBackend::ok();
  });
  RunningServer server(backend.url());
  {
    Client client(server.port);
    client.send("GET /api/slow HTTP/1.1\r\nHost: x\r\n\r\n");
    // Leaving the block closes the client's connection. The request must have reached the backend
    // by then, or there would be no forwarding to cancel.
    ASSERT_TRUE(backend.wait_for_requests(1));
  }
  EXPECT_TRUE(server.process.wait_for_output("http: proxy error: context canceled", 1, 1000ms))
      << server.process.standard_error();
  EXPECT_EQ(request(server.port, "GET", "/").status, 200u);
}

} // namespace
} // namespace kalvor::testing
