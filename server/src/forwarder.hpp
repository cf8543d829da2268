#pragma once

#include "backend_pool.hpp"
#include "backend_url.hpp"
#include "browser_connection.hpp"
#include "message_parser.hpp"
#include "proxy_settings.hpp"
#include "url_paths.hpp"

#include <boost/asio/awaitable.hpp>

namespace kalvor {

// Forwards requests under /api/ to the backend: the path joined to the backend URL's and freed of
// its "/api", hop-by-hop headers dropped both ways, bodies streamed both ways, idle backend
// connections reused. A backend that cannot be reached gives 502 and a logged proxy error.
class ApiForwarder {
public:
  // The loops are those the server's connections run on (each keeps its idle backend
  // connections).
  ApiForwarder(BackendUrl backend, const ProxySettings &proxies,
               const std::vector<boost::asio::execution_context *> &loops);

  // Forwards one request whose head has been read. Returns whether the browser connection may
  // carry another request.
  boost::asio::awaitable<bool> forward(BrowserConnection &browser, RequestParser &request,
                                       const RequestTarget &target);

private:
  struct Exchange;
  // Answers 502 once the unread rest of the request body is dropped; returns whether the browser
  // connection may carry another request.
  static boost::asio::awaitable<bool> write_bad_gateway(BrowserConnection &browser,
                                                        RequestParser &request);

  BackendUrl backend_;
  BackendPool pool_;
};

} // namespace kalvor
