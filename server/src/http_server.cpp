/*
 * Accepts connections on one port and runs each as a coroutine. listen binds the port, start
 * launches accept_connections, and that loop spawns serve_connection for each socket. A Connection
 * then repeats serve_request, which reads and checks one head and passes it to the forwarder or
 * the front end, until a step returns false and the connection is closed. The stream and buffer
 * belong to the Connection and carry over from one request to the next, while the parser is new
 * each time.
 */
#include "http_server.hpp"

#include "awaitable_tokens.hpp"
#include "logger.hpp"
#include "message_parser.hpp"
#include "platform.hpp"
#include "reply_writer.hpp"
#include "router.hpp"
#include "transfer_coding.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/ip/v6_only.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>

#include <array>

namespace kalvor {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// A request head may be this large; beyond it the request is refused with 431.
constexpr std::uint64_t request_head_limit = (1u << 20) + 4096;

// Gives an empty string when the peer's address cannot be read. IPv4 clients can arrive on an IPv6
// socket, so ::ffff:a.b.c.d is turned back into a.b.c.d.
std::string browser_address(const tcp::socket &socket) {
  beast::error_code error;
  const tcp::endpoint peer = socket.remote_endpoint(error);
  if (error)
    return {};
  asio::ip::address address = peer.address();
  if (address.is_v6() && address.to_v6().is_v4_mapped())
    address = asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
  return address.to_string();
}

// Answers a request that cannot be read, then closes: no handler ever sees it.
asio::awaitable<void> refuse(beast::tcp_stream &stream, std::string_view status,
                             std::string_view detail = {}) {
  // There is no Content-Length: the body ends where the connection closes, so the caller must
  // return false after this.
  std::string text = "HTTP/1.1 " + std::string(status) +
                     "\r\nContent-Type: text/plain; charset=utf-8\r\nConnection: close\r\n\r\n" +
                     std::string(status);
  if (!detail.empty())
    text += ": " + std::string(detail);
  co_await asio::async_write(stream, asio::buffer(text), as_result);
}

// A request that arrived but cannot be understood, as opposed to a connection that ended, failed
// or timed out, which gets no answer.
bool is_malformed_request(const beast::error_code &error) {
  // end_of_stream and partial_message share the parser's error category but mean that the client
  // stopped sending, so they are taken out.
  static const auto &parse_errors = http::make_error_code(http::error::bad_method).category();
  return error.category() == parse_errors && error != http::error::end_of_stream &&
         error != http::error::partial_message;
}

class Connection {
public:
  Connection(tcp::socket socket, Handlers handlers, ConnectionLimits limits)
      : stream_(std::move(socket)), handlers_(handlers),
        limits_(limits), browser_{stream_, buffer_, browser_address(stream_.socket())} {}

  asio::awaitable<void> serve() {
    bool first = true;
    while (co_await serve_request(first))
      first = false;
    co_await close();
  }

private:
  // Waits for the first byte of the next request on a kept-alive connection.
  asio::awaitable<bool> wait_for_next_request() {
    // Bytes of a pipelined request may have been read along with the previous one; waiting for the
    // socket could then stall.
    if (buffer_.size() > 0)
      co_return true;
    // The buffer is empty here, so memory grown for a large head is given back before the idle
    // wait.
    if (buffer_.capacity() > 64 * 1024)
      buffer_.shrink_to_fit();
    stream_.expires_after(limits_.idle);
    auto [error, n] = co_await stream_.async_read_some(buffer_.prepare(512), as_result);
    buffer_.commit(n);
    co_return !error;
  }

  asio::awaitable<bool> serve_request(bool first) {
    if (!first && !co_await wait_for_next_request())
      co_return false;
    RequestParser parser;
    parser.header_limit(request_head_limit);
    parser.body_limit(boost::none);
    beast::error_code error;
    // A head already complete in the buffer is parsed without touching the socket.
    parse_buffered(parser, buffer_, error);
    if (!error && !parser.is_header_done()) {
      // One deadline covers the whole head, so sending it byte by byte gains no time. It is lifted
      // afterwards, or it would cut off a long body or answer.
      stream_.expires_after(limits_.request_head);
      std::tie(error, std::ignore) =
          co_await http::async_read_header(stream_, buffer_, parser, as_result);
      stream_.expires_never();
    }
    // Tested before is_malformed_request, which would count it as a 400.
    if (error == http::error::header_limit) {
      co_await refuse(stream_, "431 Request Header Fields Too Large");
      co_return false;
    }
    if (error) {
      if (is_malformed_request(error))
        co_await refuse(stream_, "400 Bad Request");
      co_return false;
    }
    // HTTP/1.1 (version 11) requires exactly one Host; HTTP/1.0 may leave it out, but two are
    // refused in any version.
    const std::size_t hosts = parser.headers().count("Host");
    if (hosts > 1 || (hosts == 0 && parser.version() >= 11)) {
      co_await refuse(stream_, "400 Bad Request",
                      hosts ? "too many Host headers" : "missing required Host header");
      co_return false;
    }
    // With an unknown coding the end of the body cannot be found, so the connection cannot carry
    // another request.
    if (!has_supported_transfer_coding(parser.headers())) {
      co_await refuse(stream_, "501 Not Implemented", "unsupported transfer encoding");
      co_return false;
    }
    // "OPTIONS *" asks about the server itself, so it reaches neither handler.
    if (parser.method() == "OPTIONS" && parser.target() == "*")
      co_return co_await answer(parser, status_only(200));
    const std::optional<RequestTarget> target = parse_request_target(parser.target());
    if (!target) {
      co_await refuse(stream_, "400 Bad Request", "invalid request target");
      co_return false;
    }
    const Route route = route_request(*target);
    if (std::get_if<Destination>(&route) && std::get<Destination>(route) == Destination::api)
      co_return co_await handlers_.forwarder.forward(browser_, parser, *target);
    const Reply reply =
        std::holds_alternative<RedirectTo>(route)
            ? moved_permanently(parser.method(), std::get<RedirectTo>(route).location)
            : handlers_.frontend.handle({parser.method(), *target, parser.headers()});
    co_return co_await answer(parser, reply);
  }

  // The front end reads no request body, so the body is dropped first: the answer can then say
  // whether the connection stays.
  asio::awaitable<bool> answer(RequestParser &parser, const Reply &reply) {
    const bool body_read = co_await discard_request_body(browser_, parser);
    // Unread body bytes would be taken for the next request head, so a failed discard rules out
    // keep-alive even if the client asked for it.
    co_return co_await write_reply(
        stream_, reply,
        {parser.method() == "HEAD", parser.version(), parser.keep_alive() && body_read},
        &handlers_.files);
  }

  // Ends the connection so that an answer already sent is not lost to a reset: stop sending, then
  // drain what the client still sends for a moment.
  asio::awaitable<void> close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    // Set once before the loop, so the half second bounds the whole drain, not each read.
    stream_.expires_after(std::chrono::milliseconds(500));
    std::array<char, 4096> scratch;
    while (true) {
      auto [error, n] = co_await stream_.async_read_some(asio::buffer(scratch), as_result);
      if (error)
        break;
    }
    stream_.close();
  }

  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  Handlers handlers_;
  ConnectionLimits limits_;
  // Built from stream_ and buffer_, so it must stay declared after them.
  BrowserConnection browser_;
};

void log_escaped_failure(std::exception_ptr failure) {
  if (!failure)
    return;
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception &e) {
    log_line(std::string("http: connection failed: ") + e.what());
  }
}

asio::awaitable<void> serve_connection(tcp::socket socket, Handlers handlers,
                                       ConnectionLimits limits) {
  Connection connection(std::move(socket), handlers, limits);
  co_await connection.serve();
}

asio::awaitable<void> accept_connections(tcp::acceptor &acceptor, Handlers handlers,
                                         ExecutorSource connection_executor,
                                         ConnectionLimits limits) {
  // Failed accepts in a row wait 5, 10, 20 ms and so on, up to 1000 ms; a success resets the delay
  // to zero.
  std::chrono::milliseconds delay{0};
  asio::steady_timer pause(acceptor.get_executor());
  while (true) {
    // connection_executor is called for each accept, so it can spread connections over several
    // loops.
    auto [error, socket] = co_await acceptor.async_accept(connection_executor(), as_result);
    if (error) {
      // Usually out of descriptors: wait for connections to end rather than spin.
      delay = delay.count() == 0 ? std::chrono::milliseconds(5)
                                 : std::min(delay * 2, std::chrono::milliseconds(1000));
      log_line("http: Accept error: " + error.message() + "; retrying in " +
               std::to_string(delay.count()) + "ms");
      pause.expires_after(delay);
      co_await pause.async_wait(as_result);
      continue;
    }
    delay = std::chrono::milliseconds(0);
    beast::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    socket.non_blocking(true, ignored); // lets answers be written without waiting
    // Taken before the call below, as its arguments may be evaluated in any order and the socket
    // is moved in one of them.
    const auto executor = socket.get_executor();
    asio::co_spawn(executor, serve_connection(std::move(socket), handlers, limits),
                   log_escaped_failure);
  }
}

std::variant<tcp::acceptor, beast::error_code> bind_all_interfaces(asio::io_context &io,
                                                                   unsigned short port) {
  tcp::acceptor acceptor(io);
  beast::error_code error;
  acceptor.open(tcp::v6(), error);
  // With v6_only off, one socket takes both IPv6 and IPv4 clients.
  if (!error)
    acceptor.set_option(asio::ip::v6_only(false), error);
  tcp::endpoint endpoint(tcp::v6(), port);
  if (error) { // no IPv6 on this host
    // A fresh acceptor is needed because the first may be open already, when only set_option
    // failed.
    acceptor = tcp::acceptor(io);
    endpoint = tcp::endpoint(tcp::v4(), port);
    acceptor.open(tcp::v4(), error);
    if (error)
      return error;
  }
  platform::allow_port_rebinding(acceptor, error);
  acceptor.bind(endpoint, error);
  // Skipped after a failed bind, so that listen cannot overwrite its error.
  if (!error)
    acceptor.listen(asio::socket_base::max_listen_connections, error);
  if (error)
    return error;
  return acceptor;
}

} // namespace

std::variant<std::unique_ptr<HttpServer>, std::string>
HttpServer::listen(asio::io_context &io, std::int64_t port, Handlers handlers,
                   ExecutorSource connection_executor, ConnectionLimits limits) {
  // Checked before the cast to unsigned short, which would turn 65536 into 0 and so bind a port of
  // the system's choosing.
  if (port < 0 || port > 65535)
    return "listen tcp: address " + std::to_string(port) + ": invalid port";
  auto bound = bind_all_interfaces(io, static_cast<unsigned short>(port));
  if (auto *error = std::get_if<beast::error_code>(&bound))
    return "listen tcp :" + std::to_string(port) + ": bind: " + error->message();
  return std::make_unique<HttpServer>(std::get<tcp::acceptor>(std::move(bound)), handlers,
                                      std::move(connection_executor), limits);
}

// The accept loop has no exit of its own and holds a reference to acceptor_, so this object must
// stay alive for as long as the loop can run.
void HttpServer::start() {
  asio::co_spawn(acceptor_.get_executor(),
                 accept_connections(acceptor_, handlers_, connection_executor_, limits_),
                 asio::detached);
}

} // namespace kalvor
