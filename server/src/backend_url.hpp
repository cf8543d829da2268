#pragma once

#include "url_paths.hpp"

#include <string>
#include <string_view>
#include <variant>

namespace kalvor {

// The backend URL given on the command line, in the parts the forwarder uses.
struct BackendUrl {
  std::string scheme;      // lower case; may be anything the URL parser accepts
  std::string host;        // host name or address to connect to, without brackets
  std::string port;        // as written, or the scheme's default
  std::string host_header; // host and port exactly as written in the URL
  UrlPath path;
  std::string query;

  // Parses the option text; the URL parser's error text when it rejects it. Any text it accepts is
  // kept, even one no request can be forwarded to (an empty text, "localhost:8000").
  static std::variant<BackendUrl, std::string> parse(std::string_view text);

  // Why nothing can be forwarded to this URL (an unsupported scheme, no host), or empty.
  std::string unusable_reason() const;
  bool is_https() const { return scheme == "https"; }
};

// The request target the backend receives for a browser request: the backend path joined with the
// request path, the leading "/api" removed from the decoded result, and the queries joined.
std::string backend_request_target(const BackendUrl &backend, const RequestTarget &request);

} // namespace kalvor
