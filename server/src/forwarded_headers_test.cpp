#include "forwarded_headers.hpp"

#include <gtest/gtest.h>

namespace kalvor {
namespace {

namespace http = boost::beast::http;

std::vector<std::string> values(const http::fields &fields, std::string_view name) {
  std::vector<std::string> out;
  for (auto [it, end] = fields.equal_range(name); it != end; ++it)
    out.emplace_back(it->value());
  return out;
}

TEST(ForwardedHeaders, DropHopByHopHeadersAndThoseConnectionNames) {
  http::fields in;
  in.insert("Connection", "keep-alive, X-Private");
  in.insert("Connection", " X-Other ,");
  in.insert("X-Private", "1");
  in.insert("X-Other", "2");
  for (const char *hop : {"Keep-Alive", "Proxy-Connection", "Proxy-Authenticate",
                          "Proxy-Authorization", "Te", "Trailer", "Transfer-Encoding", "Upgrade"})
    in.insert(hop, "x");
  in.insert("Content-Type", "application/json");
  in.insert("Cookie", "a=1");
  const http::fields out = backend_request_headers(in, "localhost:8000", "127.0.0.1");
  std::vector<std::string> names;
  for (const auto &field : out)
    names.emplace_back(field.name_string());
  EXPECT_EQ(names, (std::vector<std::string>{"Content-Type", "Cookie", "Host", "X-Forwarded-For"}));
  EXPECT_EQ(values(out, "Host"), std::vector<std::string>{"localhost:8000"});

  const http::fields answer = browser_response_headers(in);
  EXPECT_EQ(answer.count("Connection"), 0u);
  EXPECT_EQ(answer.count("X-Private"), 0u);
  EXPECT_EQ(answer.count("Transfer-Encoding"), 0u);
  EXPECT_EQ(values(answer, "Cookie"), std::vector<std::string>{"a=1"});
}

TEST(ForwardedHeaders, AppendTheBrowserToXForwardedFor) {
  http::fields in;
  EXPECT_EQ(values(backend_request_headers(in, "h", "::1"), "X-Forwarded-For"),
            std::vector<std::string>{"::1"});
  in.insert("X-Forwarded-For", "10.0.0.1");
  in.insert("X-Forwarded-For", "10.0.0.2, 10.0.0.3");
  EXPECT_EQ(values(backend_request_headers(in, "h", "127.0.0.1"), "X-Forwarded-For"),
            std::vector<std::string>{"10.0.0.1, 10.0.0.2, 10.0.0.3, 127.0.0.1"});
}

TEST(ForwardedHeaders, KeepTeTrailersAndAddNoUserAgent) {
  http::fields in;
  in.insert("Te", "gzip, Trailers");
  const http::fields out = backend_request_headers(in, "h", "127.0.0.1");
  EXPECT_EQ(values(out, "Te"), std::vector<std::string>{"trailers"});
  EXPECT_EQ(out.count("User-Agent"), 0u);
}

} // namespace
} // namespace kalvor
