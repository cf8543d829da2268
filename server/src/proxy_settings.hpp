#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalvor {

// An HTTP proxy to reach the backend through.
struct ProxyServer {
  std::string host;
  std::string port;
  std::string authorization; // a Proxy-Authorization value when the proxy URL carries a user
};

// The standard proxy environment variables (HTTP_PROXY, HTTPS_PROXY, NO_PROXY, or their lower-case
// forms), read once at start-up.
class ProxySettings {
public:
  using Lookup = std::function<std::optional<std::string>(const char *)>;
  static ProxySettings from_environment(const Lookup &getenv);

  // The proxy for a backend, or nothing to connect directly. A backend on localhost or a loopback
  // address is always reached directly. An error text when the proxy setting cannot be used.
  struct Choice {
    std::optional<ProxyServer> proxy;
    std::string error;
  };
  Choice for_backend(bool https, const std::string &host, const std::string &port) const;

private:
  bool excluded(const std::string &host, const std::string &port) const;

  std::string http_proxy_;
  std::string https_proxy_;
  std::vector<std::string> no_proxy_;
};

bool is_loopback_host(std::string_view host);

} // namespace kalvor
