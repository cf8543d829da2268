#pragma once

#include "backend_pool.hpp"
#include "backend_url.hpp"
#include "message_parser.hpp"
#include "proxy_settings.hpp"
#include "url_paths.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>

#include <string>

namespace kalvor {

// The browser's side of a forwarded exchange: its connection, the bytes read ahead on it, and
// its address as the backend should see it.
struct BrowserConnection {
  boost::beast::tcp_stream &stream;
  boost::beast::flat_buffer &buffer;
  std::string address;
};

// Forwards requests under /api/ to the backend: the path joined to the backend URL's and freed of
// its "/api", hop-by-hop headers dropped both ways, bodies streamed both ways, idle backend
// connections reused. A backend that cannot be reached gives 502 and a logged proxy error.
class ApiForwarder {
public:
  ApiForwarder(BackendUrl backend, const ProxySettings &proxies);

  // Forwards one request whose head has been read. Returns whether the browser connection may
  // carry another request.
  boost::asio::awaitable<bool> forward(BrowserConnection &browser, RequestParser &request,
                                       const RequestTarget &target);

private:
  struct Exchange;
  static boost::asio::awaitable<bool> write_bad_gateway(BrowserConnection &browser,
                                                        RequestParser &request);

  BackendUrl backend_;
  BackendPool pool_;
};

} // namespace kalvor
