#pragma once
// HTTP/1.1 with keep-alive over Boost.Beast. Each connection reads one request at a time on the
// I/O threads, hands it to a worker of the pool, writes the answer back on its own strand, and logs
// one line per request.

#include "http/types.hpp"
#include "http/worker_pool.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>

#include <cstddef>
#include <functional>
#include <memory>

namespace kalvor::backend {

// What the server serves. `body_limit` is asked once a request's head is read, with its method and
// its path without the query; `handle` is called on a worker with the whole request.
struct Service {
  std::function<std::size_t(const std::string &method, const std::string &path)> body_limit;
  std::function<Response(const Request &)> handle;
};

class HttpServer {
public:
  // Binds and listens at once (so that a taken port fails here); accepts after start().
  // When all of `workers` are busy and their queue is full, a request is answered 503 at once.
  HttpServer(boost::asio::io_context &io, const boost::asio::ip::tcp::endpoint &endpoint,
             WorkerPool &workers, Service service);
  void start();
  boost::asio::ip::tcp::endpoint local_endpoint() const;

private:
  void accept();
  void start_session(boost::asio::ip::tcp::socket socket);
  void retry_accept(boost::system::error_code error);
  boost::asio::io_context &io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  boost::asio::steady_timer accept_pause_;
  std::chrono::milliseconds accept_delay_{0};
  WorkerPool &workers_;
  std::shared_ptr<const Service> service_;
};

// Runs `io` on the calling thread until it is stopped. An exception that escapes a handler is
// logged and the loop goes on: left alone it would end the thread and, through std::terminate, the
// whole service.
void run_io_thread(boost::asio::io_context &io);

// Parses a query string ("a=1&b=%20") into decoded names and values.
std::map<std::string, std::string> parse_query(std::string_view query);

} // namespace kalvor::backend
