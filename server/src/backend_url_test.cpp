/*
 * Checks how backend URLs are parsed and how a browser's request target is turned into the one the
 * backend receives. The tables pass both texts through forwarded(), which parses each side and
 * joins them, so a wrong result can stem from either parser or from the joining. The parsing tests
 * separate texts that are rejected outright from those that are accepted but cannot be forwarded
 * to.
 */
#include "backend_url.hpp"

#include <gtest/gtest.h>

namespace kalvor {
namespace {

// For texts that must parse. If one does not, the expectation names it and std::get then throws,
// which ends the test as failed.
BackendUrl backend(const std::string &text) {
  auto parsed = BackendUrl::parse(text);
  EXPECT_TRUE(std::holds_alternative<BackendUrl>(parsed)) << text;
  return std::get<BackendUrl>(parsed);
}

std::string forwarded(const std::string &backend_text, const std::string &browser_target) {
  const auto target = parse_request_target(browser_target);
  EXPECT_TRUE(target) << browser_target;
  return backend_request_target(backend(backend_text), *target);
}

struct PathCase {
  std::string backend;
  std::string browser;
  std::string sent;
};

// The prefix is removed once, after joining. Backend path "/api" gives "/api/api/templates/",
// which loses its first four characters and becomes "/api/templates/"; with "/svc" the joined path
// does not start with "/api" and stays whole. The backend's query goes before the browser's, and a
// bare "?" survives.
TEST(BackendTarget, JoinsPathsThenRemovesTheApiPrefix) {
  const std::vector<PathCase> cases = {
      {"http://localhost:8000", "/api/templates/", "/templates/"},
      {"http://localhost:8000", "/api/templates/7/", "/templates/7/"},
      {"http://localhost:8000", "/api/", "/"},
      {"http://localhost:8000/", "/api/templates/", "/templates/"},
      {"http://localhost:8000/api", "/api/templates/", "/api/templates/"},
      {"http://localhost:8000/svc", "/api/templates/", "/svc/api/templates/"},
      {"http://localhost:8000/svc/", "/api/templates/", "/svc/api/templates/"},
      {"http://localhost:8000", "/api/templates/?a=1", "/templates/?a=1"},
      {"http://localhost:8000/?k=v", "/api/x?a=1", "/x?k=v&a=1"},
      {"http://localhost:8000/?k=v", "/api/x", "/x?k=v"},
      {"http://localhost:8000", "/api/x?", "/x?"},
      {"http://localhost:8000", "/api/x?a=%20+b", "/x?a=%20+b"},
      // The decoded path loses its prefix, so the raw form no longer fits and is re-escaped.
      {"http://localhost:8000", "/api/a%2Fb", "/a/b"},
      {"http://localhost:8000", "/api/%D1%88%21", "/%D1%88%21"},
      {"http://localhost:8000", "/api/it's(1)", "/it%27s%281%29"},
      {"http://localhost:8000", "/api/a:b@c$d&e+f,g;h=i~j", "/a:b@c$d&e+f,g;h=i~j"},
      // With another backend path nothing is removed and the escaped form as sent is kept.
      {"http://localhost:8000/svc", "/api/a%2Fb", "/svc/api/a%2Fb"},
      {"http://localhost:8000/svc%2Fx", "/api/t", "/svc%2Fx/api/t"},
  };
  for (const PathCase &c : cases)
    EXPECT_EQ(forwarded(c.backend, c.browser), c.sent) << c.backend << " " << c.browser;
}

// The scheme is lowered before the default port is chosen, so "HTTPS" still gives 443. An IPv6
// host loses its brackets for connecting but keeps them in the host header.
TEST(BackendUrlParse, KeepsHostAsWrittenAndDefaultsThePort) {
  const BackendUrl plain = backend("http://LocalHost:8000/svc?k=v");
  EXPECT_EQ(plain.scheme, "http");
  EXPECT_EQ(plain.host_header, "LocalHost:8000");
  EXPECT_EQ(plain.port, "8000");
  EXPECT_EQ(plain.query, "k=v");
  EXPECT_EQ(backend("HTTPS://example.org").port, "443");
  EXPECT_EQ(backend("http://example.org").port, "80");
  const BackendUrl v6 = backend("http://[::1]:9000");
  EXPECT_EQ(v6.host, "::1");
  EXPECT_EQ(v6.host_header, "[::1]:9000");
  EXPECT_EQ(backend("http://127.0.0.1:1").unusable_reason(), "");
}

// "localhost:8000" parses as the scheme "localhost" with the path "8000". "http:8000" has a usable
// scheme but no authority, so it gets past the scheme check and fails on the missing host.
TEST(BackendUrlParse, AcceptsWhatTheParserAcceptsAndFailsLater) {
  EXPECT_EQ(backend("").unusable_reason(), "unsupported protocol scheme \"\"");
  EXPECT_EQ(backend("localhost:8000").unusable_reason(),
            "unsupported protocol scheme \"localhost\"");
  EXPECT_EQ(backend("ftp://h/").unusable_reason(), "unsupported protocol scheme \"ftp\"");
  EXPECT_EQ(backend("http:8000").unusable_reason(), "http: no Host in request URL");
}

// Only the leading colon has a message of our own to compare; for the others the wording is the
// URL library's, so just the rejection is checked.
TEST(BackendUrlParse, RejectsWhatTheParserRejects) {
  const auto leading_colon = BackendUrl::parse(":8000");
  ASSERT_TRUE(std::holds_alternative<std::string>(leading_colon));
  EXPECT_EQ(std::get<std::string>(leading_colon), "parse \":8000\": missing protocol scheme");
  for (const char *bad : {"http://a b/", "http://[::1/", "http://h/%zz"})
    EXPECT_TRUE(std::holds_alternative<std::string>(BackendUrl::parse(bad))) << bad;
}

// The port is what follows the last colon of the authority, after any user info: "u:p@h:p" is cut
// to "h:p", which leaves ":p". The quoted URL ends before the fragment, hence "//h:x/" for
// "//h:x/#frag".
TEST(BackendUrlParse, RejectsAPortThatIsNotDigits) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"http://localhost:port",
       "parse \"http://localhost:port\": invalid port \":port\" after host"},
      {"http://h:80x/api", "parse \"http://h:80x/api\": invalid port \":80x\" after host"},
      {"http://[::1]:x?k=v", "parse \"http://[::1]:x?k=v\": invalid port \":x\" after host"},
      {"http://u:p@h:p/", "parse \"http://u:p@h:p/\": invalid port \":p\" after host"},
      {"//h:x/#frag", "parse \"//h:x/\": invalid port \":x\" after host"},
  };
  for (const auto &[text, error] : cases) {
    const auto parsed = BackendUrl::parse(text);
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << text;
    EXPECT_EQ(std::get<std::string>(parsed), error);
  }
  // A colon with no digits is allowed, and so are colons in the user info, inside the brackets or
  // in the path.
  for (const char *good : {"http://h:/", "http://u:p@h/", "http://[::1]/", "http://h:08/x:y"})
    EXPECT_TRUE(std::holds_alternative<BackendUrl>(BackendUrl::parse(good))) << good;
  // An empty port falls back to the scheme's default for connecting, while the host header keeps
  // the colon as written.
  EXPECT_EQ(backend("http://h:/").port, "80");
  EXPECT_EQ(backend("http://h:/").host_header, "h:");
}

} // namespace
} // namespace kalvor
