#pragma once
// HTTP/1.1 with keep-alive over Boost.Beast. Each connection reads one request at a time, hands it
// to the handler on the I/O thread that read it, and logs one line per request.

#include "http/types.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>

#include <cstddef>
#include <functional>
#include <memory>

namespace kalvor::backend {

struct BodyLimits {
  std::size_t json = 8u << 20; // every request but the upload
  // POST /files/upload: a file of up to 25 MiB with room for the multipart framing around it.
  std::size_t upload = (25u << 20) + (64u << 10);
};

using RequestHandler = std::function<Response(const Request &)>;

class HttpServer {
public:
  // Binds and listens at once (so that a taken port fails here); accepts after start().
  HttpServer(boost::asio::io_context &io, const boost::asio::ip::tcp::endpoint &endpoint,
             RequestHandler handler, BodyLimits limits = {});
  void start();
  boost::asio::ip::tcp::endpoint local_endpoint() const;

private:
  void accept();
  void retry_accept(boost::system::error_code error);
  boost::asio::io_context &io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  boost::asio::steady_timer accept_pause_;
  std::chrono::milliseconds accept_delay_{0};
  std::shared_ptr<const RequestHandler> handler_;
  BodyLimits limits_;
};

// Parses a query string ("a=1&b=%20") into decoded names and values.
std::map<std::string, std::string> parse_query(std::string_view query);

} // namespace kalvor::backend
