#include "backend_url.hpp"

#include "common/ascii.hpp"

#include "quoted.hpp"

#include <boost/url/parse.hpp>

#include <algorithm>

namespace kalvor {
namespace {

std::string parse_error_text(std::string_view text, std::string_view reason) {
  return "parse " + quote_text(text) + ": " + std::string(reason);
}

std::string parse_error_text(std::string_view text, const boost::system::error_code &error) {
  if (!text.empty() && text[0] == ':')
    return parse_error_text(text, "missing protocol scheme");
  return parse_error_text(text, error.message());
}

// The port as the URL's readers elsewhere take it: everything behind the authority's last colon
// (behind the bracket of an IPv6 literal), which must be digits or nothing. Boost's grammar ends
// the port at its last digit and reads the rest as the path, so "http://localhost:port" would
// otherwise pass as the host localhost with the path "port".
std::string invalid_port_reason(std::string_view text, const boost::urls::url_view &url) {
  const std::size_t start = (url.has_scheme() ? url.scheme().size() + 1 : 0) + 2;
  std::string_view host = text.substr(start, text.find_first_of("/?#", start) - start);
  host.remove_prefix(host.rfind('@') + 1); // npos + 1 is 0
  const std::size_t port_mark = host.starts_with('[') ? host.rfind(']') + 1 : host.rfind(':');
  if (port_mark == std::string_view::npos || port_mark >= host.size())
    return {};
  const std::string_view port = host.substr(port_mark);
  const bool digits =
      port.starts_with(':') &&
      std::all_of(port.begin() + 1, port.end(), [](char c) { return c >= '0' && c <= '9'; });
  return digits ? std::string() : "invalid port " + quote_text(port) + " after host";
}

} // namespace

std::variant<BackendUrl, std::string> BackendUrl::parse(std::string_view text) {
  const auto parsed = boost::urls::parse_uri_reference(text);
  if (!parsed)
    return parse_error_text(text, parsed.error());
  const boost::urls::url_view &url = *parsed;
  if (url.has_authority())
    if (const std::string reason = invalid_port_reason(text, url); !reason.empty())
      return parse_error_text(text.substr(0, text.find('#')), reason);
  BackendUrl backend;
  backend.scheme = common::ascii_lower(url.scheme());
  if (url.has_authority()) {
    backend.host = url.host_address();
    backend.host_header = url.encoded_host_and_port();
    backend.port =
        !url.port().empty() ? std::string(url.port()) : (backend.scheme == "https" ? "443" : "80");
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
