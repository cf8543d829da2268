/*
 * Decides whether a backend is reached through an HTTP proxy. The environment is read once into
 * two proxy settings and a list of exclusions, and each query then picks the setting for the
 * backend's scheme, rules out loopback and excluded hosts, and only then parses the proxy address.
 * A malformed setting therefore gives an error only for a backend that would use it. Matching
 * works on the host as written and looks up no names.
 */
#include "proxy_settings.hpp"

#include "common/ascii.hpp"

#include <boost/asio/ip/address.hpp>
#include <boost/beast/core/detail/base64.hpp>
#include <boost/url/parse.hpp>

#include <algorithm>
#include <cstdlib>
#include <variant>

namespace kalvor {
namespace {

// The upper-case name wins when both are set; an empty value counts as unset, so the lower-case
// one is still tried.
std::string first_set(const ProxySettings::Lookup &getenv, const char *upper, const char *lower) {
  for (const char *name : {upper, lower})
    if (auto value = getenv(name); value && !value->empty())
      return *value;
  return {};
}

std::vector<std::string> split_list(std::string_view list) {
  std::vector<std::string> entries;
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    // Entries are stored in lower case, so entry_matches has only the host left to convert.
    std::string entry = common::ascii_lower(list.substr(0, comma));
    entry.erase(0, entry.find_first_not_of(" \t"));
    entry.erase(entry.find_last_not_of(" \t") + 1);
    if (!entry.empty())
      entries.push_back(entry);
    if (comma == std::string_view::npos)
      break;
    list.remove_prefix(comma + 1);
  }
  return entries;
}

std::string base64(std::string_view text) {
  std::string out(boost::beast::detail::base64::encoded_size(text.size()), '\0');
  out.resize(boost::beast::detail::base64::encode(out.data(), text.data(), text.size()));
  return out;
}

std::optional<boost::asio::ip::address> as_address(std::string_view host) {
  boost::system::error_code error;
  // The overload with an error code does not throw, so a host name simply comes back as no
  // address.
  const auto address = boost::asio::ip::make_address(std::string(host), error);
  if (error)
    return std::nullopt;
  return address;
}

// Whether an address lies in a CIDR block such as "10.0.0.0/8" or "fd00::/8".
bool in_block(const boost::asio::ip::address &address, std::string_view block) {
  const std::size_t slash = block.find('/');
  const auto base = as_address(block.substr(0, slash));
  if (!base || base->is_v4() != address.is_v4())
    return false;
  const int bits = std::atoi(std::string(block.substr(slash + 1)).c_str());
  const auto bytes_of = [](const boost::asio::ip::address &a) {
    if (a.is_v4()) {
      const auto b = a.to_v4().to_bytes();
      return std::vector<unsigned char>(b.begin(), b.end());
    }
    const auto b = a.to_v6().to_bytes();
    return std::vector<unsigned char>(b.begin(), b.end());
  };
  const auto x = bytes_of(address);
  const auto y = bytes_of(*base);
  for (int bit = 0; bit < bits && bit < static_cast<int>(x.size() * 8); ++bit) {
    const int byte = bit / 8;
    const int mask = 0x80 >> (bit % 8);
    if ((x[byte] & mask) != (y[byte] & mask))
      return false;
  }
  return true;
}

// A NO_PROXY entry: "*", an address, a CIDR block, or a domain (".example.com" or "example.com",
// both also matching its sub-domains), each optionally with ":port".
bool entry_matches(std::string entry, const std::string &host, const std::string &port) {
  if (entry == "*")
    return true;
  const auto address = as_address(host);
  if (entry.find('/') != std::string::npos)
    return address && in_block(*address, entry);
  // A single colon marks a port: api:81 matches port 81 alone and goes on as api, while fd00::1
  // has several colons and stays whole.
  if (const std::size_t colon = entry.rfind(':'); colon != std::string::npos &&
                                                  entry.find(']') == std::string::npos &&
                                                  entry.find(':') == colon) {
    if (entry.substr(colon + 1) != port)
      return false;
    entry.resize(colon);
  }
  if (entry.size() > 2 && entry.front() == '[' && entry.back() == ']')
    entry = entry.substr(1, entry.size() - 2);
  // Addresses are compared as parsed values, so different spellings of one IPv6 address match, and
  // a domain entry never matches an address.
  if (address) {
    const auto entry_address = as_address(entry);
    return entry_address && *entry_address == *address;
  }
  const std::string name = common::ascii_lower(host);
  // Both forms match only at a dot: internal.lan covers a.internal.lan but not notinternal.lan,
  // and .corp covers x.corp and corp itself.
  if (entry.front() == '.')
    return name.ends_with(entry) || name == entry.substr(1);
  return name == entry || name.ends_with("." + entry);
}

std::variant<ProxyServer, std::string> parse_proxy(const std::string &text) {
  // Without a scheme, secure-proxy:8443 would parse as a URL whose scheme is secure-proxy.
  const std::string with_scheme = text.find("://") == std::string::npos ? "http://" + text : text;
  const auto url = boost::urls::parse_uri(with_scheme);
  if (!url)
    return "invalid proxy address " + text + ": " + url.error().message();
  if (common::ascii_lower(url->scheme()) != "http")
    return "proxy scheme " + std::string(url->scheme()) + " is not supported";
  ProxyServer proxy{url->host_address(), url->has_port() ? std::string(url->port()) : "80", {}};
  // user() and password() return percent-decoded text, which is what Basic credentials are built
  // from.
  if (url->has_userinfo())
    proxy.authorization = "Basic " + base64(std::string(url->user()) + ":" + url->password());
  return proxy;
}

} // namespace

bool is_loopback_host(std::string_view host) {
  if (common::ascii_lower(host) == "localhost")
    return true;
  const auto address = as_address(host);
  return address && address->is_loopback();
}

// The variables are reached only through the lookup passed in, so a test can supply its own set.
ProxySettings ProxySettings::from_environment(const Lookup &getenv) {
  ProxySettings settings;
  // Under CGI, HTTP_PROXY may be set by the client through a "Proxy:" header; never trust it.
  if (!getenv("REQUEST_METHOD"))
    settings.http_proxy_ = first_set(getenv, "HTTP_PROXY", "http_proxy");
  settings.https_proxy_ = first_set(getenv, "HTTPS_PROXY", "https_proxy");
  settings.no_proxy_ = split_list(first_set(getenv, "NO_PROXY", "no_proxy"));
  return settings;
}

bool ProxySettings::excluded(const std::string &host, const std::string &port) const {
  return std::any_of(no_proxy_.begin(), no_proxy_.end(),
                     [&](const std::string &entry) { return entry_matches(entry, host, port); });
}

ProxySettings::Choice ProxySettings::for_backend(bool https, const std::string &host,
                                                 const std::string &port) const {
  const std::string &setting = https ? https_proxy_ : http_proxy_;
  // An empty choice, with neither proxy nor error, means a direct connection.
  if (setting.empty() || is_loopback_host(host) || excluded(host, port))
    return {};
  auto proxy = parse_proxy(setting);
  // The proxy is missing here too, so a caller must look at the error before connecting directly.
  if (auto *error = std::get_if<std::string>(&proxy))
    return {std::nullopt, *error};
  return {std::get<ProxyServer>(proxy), {}};
}

} // namespace kalvor
