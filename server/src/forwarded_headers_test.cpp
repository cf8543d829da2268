/*
 * Checks the header lists built for the backend and for the browser: what is stripped, what is
 * replaced and what passes unchanged. Most cases run backend_request_headers on a small list and
 * compare the fields that come out.
 */
#include "forwarded_headers.hpp"

#include <gtest/gtest.h>

namespace kalvor {
namespace {

// Keeps the order and spelling of the fields, so comparing the result checks both.
std::vector<std::string> names(const HeaderList &headers) {
  std::vector<std::string> out;
  for (const HeaderField &field : headers)
    out.push_back(field.name);
  return out;
}

TEST(ForwardedHeaders, DropHopByHopHeadersAndThoseConnectionNames) {
  HeaderList in;
  in.add("Connection", "keep-alive, X-Private");
  // A second Connection field, spelt differently and with blanks and a trailing comma: its names
  // must be honoured along with those of the first.
  in.add("connection", " X-Other ,");
  in.add("X-Private", "1");
  in.add("x-other", "2");
  for (const char *hop : {"Keep-Alive", "Proxy-Connection", "Proxy-Authenticate",
                          "Proxy-Authorization", "TE", "Trailer", "Transfer-Encoding", "Upgrade"})
    in.add(hop, "x");
  in.add("Content-Type", "application/json");
  in.add("Cookie", "a=1");
  const HeaderList out = backend_request_headers(in, "localhost:8000", "127.0.0.1");
  // The input has neither Host nor X-Forwarded-For, so both are new and follow the headers that
  // were kept.
  EXPECT_EQ(names(out),
            (std::vector<std::string>{"Content-Type", "Cookie", "Host", "X-Forwarded-For"}));
  EXPECT_EQ(out.get_or_empty("host"), "localhost:8000");

  // The same input in the other direction gains no headers.
  const HeaderList answer = browser_response_headers(in);
  EXPECT_EQ(names(answer), (std::vector<std::string>{"Content-Type", "Cookie"}));
}

TEST(ForwardedHeaders, AppendTheBrowserToXForwardedFor) {
  HeaderList in;
  EXPECT_EQ(backend_request_headers(in, "h", "::1").get_or_empty("X-Forwarded-For"), "::1");
  in.add("X-Forwarded-For", "10.0.0.1");
  in.add("x-forwarded-for", "10.0.0.2, 10.0.0.3");
  const HeaderList out = backend_request_headers(in, "h", "127.0.0.1");
  // Two fields holding one and two addresses become a single field with four, the browser's own
  // coming last.
  EXPECT_EQ(out.values("X-Forwarded-For"),
            std::vector<std::string_view>{"10.0.0.1, 10.0.0.2, 10.0.0.3, 127.0.0.1"});
}

TEST(ForwardedHeaders, KeepTeTrailersAndAddNoUserAgent) {
  HeaderList in;
  // The token is matched in any case, and Te is then rebuilt as "trailers" alone, which loses
  // "gzip".
  in.add("Te", "gzip, Trailers");
  const HeaderList out = backend_request_headers(in, "h", "127.0.0.1");
  EXPECT_EQ(out.values("Te"), std::vector<std::string_view>{"trailers"});
  EXPECT_EQ(out.count("User-Agent"), 0u);
}

TEST(ForwardedHeaders, PassOnlyTheFirstUserAgentAndNoEmptyOne) {
  // Pairs the agents received with those passed on. In the last case the empty first value
  // decides, so "second/2" is dropped as well.
  const std::vector<std::pair<std::vector<std::string>, std::vector<std::string_view>>> cases = {
      {{"browser/1"}, {"browser/1"}},
      {{""}, {}},
      {{"first/1", "second/2"}, {"first/1"}},
      {{"", "second/2"}, {}},
  };
  for (const auto &[agents, sent] : cases) {
    HeaderList in;
    for (const std::string &agent : agents)
      in.add("User-Agent", agent);
    EXPECT_EQ(backend_request_headers(in, "h", "a").values("User-Agent"), sent) << agents.size();
  }
}

TEST(ForwardedHeaders, CarryValuesOfAnyLength) {
  HeaderList in;
  // 300 * 1024 is 307,200 characters, which must arrive uncut.
  const std::string cookie(300 * 1024, 'c');
  in.add("Cookie", cookie);
  EXPECT_EQ(backend_request_headers(in, "h", "a").get_or_empty("Cookie"), cookie);
}

} // namespace
} // namespace kalvor
