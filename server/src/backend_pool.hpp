#pragma once

#include "backend_stream.hpp"
#include "backend_url.hpp"
#include "proxy_settings.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/execution_context.hpp>
#include <boost/asio/ssl/context.hpp>

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kalvor {

// Opens connections to the backend (directly or through the configured HTTP proxy, over TLS for
// https) and keeps idle ones for reuse. Shared by every connection the server serves.
//
// Each event loop keeps idle connections of its own, touched only by the one thread that runs the
// loop: a backend connection never serves a request of another loop, whose completions would
// have to wake that other thread, and taking or returning one needs no lock.
class BackendPool {
public:
  // The loops are those that will serve requests; a request of any other loop gets a new
  // connection every time.
  BackendPool(const BackendUrl &backend, const ProxySettings &proxies,
              const std::vector<boost::asio::execution_context *> &loops);

  struct Lease {
    std::unique_ptr<BackendStream> stream;
    bool reused = false;
  };

  // An idle connection if one is alive, else a new one; an error text when connecting fails.
  boost::asio::awaitable<std::variant<Lease, std::string>> acquire();
  // Opens a new connection, never reusing one.
  boost::asio::awaitable<std::variant<Lease, std::string>> connect();
  // Returns a connection whose last exchange ended cleanly.
  void release(std::unique_ptr<BackendStream> stream);

  // The target to write on the request line: absolute when talking to an HTTP proxy.
  std::string request_line_target(const std::string &origin_target) const;
  // Extra headers the proxy needs (its credentials), if any.
  const std::string &proxy_authorization() const;

private:
  struct IdleConnections {
    const boost::asio::execution_context *loop;
    std::vector<std::unique_ptr<BackendStream>> streams; // the most recently returned last
  };
  IdleConnections *idle_connections_of(const boost::asio::any_io_executor &executor);
  std::unique_ptr<BackendStream> take_idle(const boost::asio::any_io_executor &executor);
  boost::asio::awaitable<std::variant<BackendStream::Plain, std::string>>
  open_tcp(const std::string &host, const std::string &port);
  boost::asio::awaitable<std::optional<std::string>> open_tunnel(BackendStream::Plain &socket);

  const BackendUrl &backend_;
  std::optional<ProxyServer> proxy_;
  std::string proxy_error_;
  std::unique_ptr<boost::asio::ssl::context> tls_;

  std::vector<IdleConnections> idle_; // one per loop, fixed at construction
};

} // namespace kalvor
