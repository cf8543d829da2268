#pragma once

#include "forwarder.hpp"
#include "frontend.hpp"
#include "sendable_files.hpp"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>

namespace kalvor {

// What serves the requests: the router sends each to one of these.
struct Handlers {
  const FrontendHandler &frontend;
  ApiForwarder &forwarder;
  const SendableFiles &files; // the large files of the front end's tree
};

// Limits that protect the server from clients that hold connections without using them.
struct ConnectionLimits {
  std::chrono::seconds request_head{60}; // from the first byte of a request to its blank line
  std::chrono::seconds idle{120};        // between requests on a kept-alive connection
};

// Hands out the event loop each new connection is served on.
using ExecutorSource = std::function<boost::asio::any_io_executor()>;

// The HTTP/1.1 server on one port of all interfaces (IPv6 and IPv4 alike). Every connection is
// served concurrently, on the loop the executor source gives it.
class HttpServer {
public:
  // Binds the port; the listener's error text when that fails.
  static std::variant<std::unique_ptr<HttpServer>, std::string>
  listen(boost::asio::io_context &io, std::int64_t port, Handlers handlers,
         ExecutorSource connection_executor, ConnectionLimits limits = {});

  // Starts accepting connections; they are served while the io_context runs.
  void start();
  unsigned short port() const { return acceptor_.local_endpoint().port(); }

  HttpServer(boost::asio::ip::tcp::acceptor acceptor, Handlers handlers,
             ExecutorSource connection_executor, ConnectionLimits limits)
      : acceptor_(std::move(acceptor)), handlers_(handlers),
        connection_executor_(std::move(connection_executor)), limits_(limits) {}

private:
  boost::asio::ip::tcp::acceptor acceptor_;
  Handlers handlers_;
  ExecutorSource connection_executor_;
  ConnectionLimits limits_;
};

} // namespace kalvor
