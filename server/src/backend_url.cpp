#include "backend_url.hpp"

#include "ascii.hpp"

#include "quoted.hpp"

#include <boost/url/parse.hpp>

#include <algorithm>

namespace kalvor {
namespace {

std::string parse_error_text(std::string_view text, const boost::system::error_code &error) {
  std::string reason = error.message();
  if (!text.empty() && text[0] == ':')
    reason = "missing protocol scheme";
  return "parse " + quote_text(text) + ": " + reason;
}

} // namespace

std::variant<BackendUrl, std::string> BackendUrl::parse(std::string_view text) {
  const auto parsed = boost::urls::parse_uri_reference(text);
  if (!parsed)
    return parse_error_text(text, parsed.error());
  const boost::urls::url_view &url = *parsed;
  BackendUrl backend;
  backend.scheme = ascii_lower(url.scheme());
  if (url.has_authority()) {
    backend.host = url.host_address();
    backend.host_header = url.encoded_host_and_port();
    backend.port =
        url.has_port() ? std::string(url.port()) : (backend.scheme == "https" ? "443" : "80");
    backend.path = UrlPath::from_escaped(url.encoded_path(), url.path());
  }
  backend.query = url.encoded_query();
  return backend;
}

std::string BackendUrl::unusable_reason() const {
  if (scheme != "http" && scheme != "https")
    return "unsupported protocol scheme " + quote_text(scheme);
  if (host.empty())
    return "http: no Host in request URL";
  return {};
}

std::string backend_request_target(const BackendUrl &backend, const RequestTarget &request) {
  UrlPath joined = join_url_paths(backend.path, request.path);
  if (joined.decoded.starts_with("/api"))
    joined.decoded.erase(0, 4);
  if (joined.decoded.empty())
    joined.decoded = "/";
  std::string target = joined.escaped();
  if (target.empty())
    target = "/";
  const std::string query = join_queries(backend.query, request.query);
  if (!query.empty() || request.has_query_mark)
    target += "?" + query;
  return target;
}

} // namespace kalvor
