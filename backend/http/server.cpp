#include "http/server.hpp"

#include "clock.hpp"
#include "common/ascii.hpp"
#include "common/percent_escapes.hpp"
#include "memory.hpp"
#include "platform.hpp"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <array>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>

namespace kalvor::backend {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

constexpr auto idle_timeout = std::chrono::seconds(60);
constexpr std::size_t header_limit = 64 * 1024;
constexpr auto drain_timeout = std::chrono::seconds(5);
constexpr std::size_t drain_limit = 64u << 20;

constexpr std::string_view continue_answer = "HTTP/1.1 100 Continue\r\n\r\n";
constexpr auto first_accept_delay = std::chrono::milliseconds(5);
constexpr auto last_accept_delay = std::chrono::milliseconds(1000);

// Beast frames a body only when "chunked" is the last coding and gives any other request no body,
// so that the bytes of a body sent with another coding would be read as the next request. We
// decode no other coding, so anything but a lone "chunked" is refused.
bool has_unsupported_transfer_coding(
    const http::request_parser<http::string_body>::value_type &header) {
  std::string codings;
  auto [first, last] = header.equal_range(http::field::transfer_encoding);
  for (auto field = first; field != last; ++field)
    codings += std::string(field->value()) + ",";
  if (codings.empty())
    return false;
  std::size_t named = 0;
  bool only_chunked = true;
  for (auto coding : http::token_list(codings)) {
    ++named;
    only_chunked = only_chunked && beast::iequals(coding, "chunked");
  }
  return !(named == 1 && only_chunked);
}

bool expects_continue(const http::request_parser<http::string_body>::value_type &header) {
  auto expect = header[http::field::expect];
  return beast::iequals(expect, "100-continue");
}

void log_request(const std::string &method, const std::string &path, int status,
                 std::chrono::steady_clock::duration took) {
  double millis = std::chrono::duration<double, std::milli>(took).count();
  char line[1024];
  std::snprintf(line, sizeof line, "%s %.16s %.400s %d %.1fms\n", now_iso().c_str(), method.c_str(),
                path.c_str(), status, millis);
  // One write per line keeps lines of parallel requests whole.
  std::fputs(line, stderr);
}

// How the answer to a request goes back once a worker has made it.
struct Reply {
  unsigned version = 11;
  bool keep_alive = false;
  bool large_body = false; // its memory is given back to the system after the handler
};

class Session : public std::enable_shared_from_this<Session> {
public:
  Session(tcp::socket socket, WorkerPool &workers, std::shared_ptr<const Service> service)
      : stream_(std::move(socket)), workers_(workers), service_(std::move(service)) {
    beast::error_code error;
    auto remote = stream_.socket().remote_endpoint(error);
    peer_ = error ? std::string() : remote.address().to_string();
  }

  // The accepting thread is not the session's strand; everything from here on runs on it.
  void start() {
    asio::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->read_header(); });
  }

private:
  void read_header() {
    parser_.emplace();
    parser_->header_limit(header_limit);
    // The parser would hold a Content-Length against its own default before on_header sets the
    // route's limit; no body is read until then.
    parser_->body_limit(boost::none);
    stream_.expires_after(idle_timeout);
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = shared_from_this()](beast::error_code error, std::size_t) {
                              self->on_header(error);
                            });
  }

  void on_header(beast::error_code error) {
    if (error)
      return fail_read(error);
    const auto &header = parser_->get();
    if (has_unsupported_transfer_coding(header))
      return send_error(501, "Кодирование передачи не поддерживается: допускается только chunked");
    std::string_view target(header.target().data(), header.target().size());
    std::size_t limit = service_->body_limit(std::string(header.method_string()),
                                             std::string(target.substr(0, target.find('?'))));
    if (header.has_content_length() && parser_->content_length().value_or(0) > limit)
      return answer_too_large();
    parser_->body_limit(limit);
    if (!expects_continue(header))
      return read_body();
    // The client waits for this interim answer before it sends the body.
    asio::async_write(stream_, asio::buffer(continue_answer),
                      [self = shared_from_this()](beast::error_code error, std::size_t) {
                        if (error)
                          return self->close();
                        self->read_body();
                      });
  }

  void read_body() {
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code error, std::size_t) {
                       self->on_body(error);
                     });
  }

  void fail_read(beast::error_code error) {
    if (error == http::error::body_limit)
      return answer_too_large();
    if (error == http::error::end_of_stream || error == beast::error::timeout ||
        error == asio::error::eof || error == asio::error::connection_reset ||
        error == asio::error::operation_aborted)
      return close();
    // Whatever else the parser refused is a malformed request.
    send_error(400, "Некорректный HTTP-запрос");
  }

  void answer_too_large() { send_error(413, "Тело запроса больше допустимого размера"); }

  void send_error(int status, const std::string &message) {
    std::string method = parser_ ? std::string(parser_->get().method_string()) : "-";
    std::string path = parser_ ? std::string(parser_->get().target()) : "-";
    log_request(method, path, status, {});
    send(error_response(status, message), 11, false);
  }

  void on_body(beast::error_code error) {
    if (error)
      return fail_read(error);
    auto message = parser_->release();
    Reply reply{message.version(), message.keep_alive(), message.body().size() >= large_body_bytes};
    Request request = to_request(message);
    std::string method = request.method;
    std::string path = request.path;
    bool queued =
        workers_.try_post([self = shared_from_this(), request = std::move(request),
                           reply]() mutable { self->handle_on_worker(std::move(request), reply); });
    if (!queued)
      answer_overloaded(method, path, reply);
  }

  // The request was read whole, so the connection stays usable for the client's next try.
  void answer_overloaded(const std::string &method, const std::string &path, Reply reply) {
    auto response =
        error_response(503, "Сервер перегружен: повторите запрос через несколько секунд");
    response.headers.emplace_back("Retry-After", "1");
    log_request(method, path, response.status, {});
    send(std::move(response), reply.version, reply.keep_alive);
  }

  void handle_on_worker(Request request, Reply reply) {
    Response response = handle(std::move(request));
    if (reply.large_body)
      release_free_memory();
    asio::post(stream_.get_executor(),
               [self = shared_from_this(), response = std::move(response), reply]() mutable {
                 self->send(std::move(response), reply.version, reply.keep_alive);
               });
  }

  // Takes the request so that its body is gone before the memory it used is given back.
  Response handle(Request request) const {
    auto started = std::chrono::steady_clock::now();
    Response response = answer_of(request);
    log_request(request.method, request.path, response.status,
                std::chrono::steady_clock::now() - started);
    return response;
  }

  // The service turns its own failures into answers; whatever still escapes must not leave the
  // client waiting for an answer that never comes.
  Response answer_of(const Request &request) const {
    try {
      return service_->handle(request);
    } catch (...) {
      log_current_exception(("the handler of " + request.method + " " + request.path).c_str());
      return error_response(500, "Внутренняя ошибка сервера");
    }
  }

  Request to_request(http::request<http::string_body> &message) const {
    Request request;
    request.method = std::string(message.method_string());
    std::string_view target(message.target().data(), message.target().size());
    auto question = target.find('?');
    request.path = std::string(target.substr(0, question));
    if (question != std::string_view::npos)
      request.query = parse_query(target.substr(question + 1));
    for (const auto &header : message) {
      std::string name = common::ascii_lower(header.name_string());
      auto [it, inserted] = request.headers.emplace(name, std::string(header.value()));
      if (!inserted)
        it->second += ", " + std::string(header.value());
    }
    // Moved, not copied: a body may be megabytes.
    request.body = std::move(message.body());
    request.peer = peer_;
    return request;
  }

  void send(Response response, unsigned version, bool keep_alive) {
    body_ = response.body ? response.body : std::make_shared<const std::string>();
    response_.emplace(static_cast<http::status>(response.status), version);
    response_->set(http::field::content_type, response.content_type);
    for (const auto &[name, value] : response.headers)
      response_->insert(name, value);
    response_->body() = http::span_body<const char>::value_type(body_->data(), body_->size());
    response_->keep_alive(keep_alive);
    response_->prepare_payload();
    // The handler may have taken longer than the time left from reading the request.
    stream_.expires_after(idle_timeout);
    http::async_write(
        stream_, *response_,
        [self = shared_from_this(), keep_alive](beast::error_code error, std::size_t) {
          if (error || !keep_alive)
            return self->close();
          self->read_header();
        });
  }

  // Ends our side and reads what the client still sends (the rest of a refused body), so that
  // closing the socket does not reset the connection before the client has read our answer.
  void close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.expires_after(drain_timeout);
    drain();
  }

  void drain() {
    stream_.async_read_some(asio::buffer(drain_buffer_),
                            [self = shared_from_this()](beast::error_code error, std::size_t read) {
                              self->drained_ += read;
                              if (!error && self->drained_ < drain_limit)
                                self->drain();
                            });
  }

  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  WorkerPool &workers_;
  std::shared_ptr<const Service> service_;
  std::string peer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::shared_ptr<const std::string> body_; // kept alive while the answer is written
  std::optional<http::response<http::span_body<const char>>> response_;
  std::array<char, 16 * 1024> drain_buffer_;
  std::size_t drained_ = 0;
};

} // namespace

std::map<std::string, std::string> parse_query(std::string_view query) {
  std::map<std::string, std::string> parameters;
  while (!query.empty()) {
    auto end = std::min(query.find('&'), query.size());
    std::string_view pair = query.substr(0, end);
    query.remove_prefix(std::min(end + 1, query.size()));
    if (pair.empty())
      continue;
    auto equals = pair.find('=');
    std::string name = common::query_component_decoded(pair.substr(0, equals));
    std::string value = equals == std::string_view::npos
                            ? std::string()
                            : common::query_component_decoded(pair.substr(equals + 1));
    parameters.emplace(std::move(name), std::move(value));
  }
  return parameters;
}

HttpServer::HttpServer(asio::io_context &io, const tcp::endpoint &endpoint, WorkerPool &workers,
                       Service service)
    : io_(io), acceptor_(io), accept_pause_(io), workers_(workers),
      service_(std::make_shared<const Service>(std::move(service))) {
  acceptor_.open(endpoint.protocol());
  platform::allow_port_rebinding(acceptor_);
  acceptor_.bind(endpoint);
  acceptor_.listen(asio::socket_base::max_listen_connections);
}

void HttpServer::start() { accept(); }

tcp::endpoint HttpServer::local_endpoint() const { return acceptor_.local_endpoint(); }

void HttpServer::accept() {
  acceptor_.async_accept(asio::make_strand(io_),
                         [this](beast::error_code error, tcp::socket socket) {
                           if (error == asio::error::operation_aborted)
                             return;
                           if (error)
                             return retry_accept(error);
                           accept_delay_ = std::chrono::milliseconds(0);
                           start_session(std::move(socket));
                           accept();
                         });
}

// Whatever goes wrong with one connection, the acceptor must be armed again for the next.
void HttpServer::start_session(tcp::socket socket) {
  try {
    std::make_shared<Session>(std::move(socket), workers_, service_)->start();
  } catch (...) {
    log_current_exception("starting a connection");
  }
}

// Usually out of descriptors: waits for connections to end rather than spin on the error.
void HttpServer::retry_accept(beast::error_code error) {
  accept_delay_ = accept_delay_.count() == 0 ? first_accept_delay
                                             : std::min(accept_delay_ * 2, last_accept_delay);
  std::string line = now_iso() + " accept failed: " + error.message() + "; retrying in " +
                     std::to_string(accept_delay_.count()) + "ms\n";
  std::fputs(line.c_str(), stderr);
  accept_pause_.expires_after(accept_delay_);
  accept_pause_.async_wait([this](beast::error_code error) {
    if (error != asio::error::operation_aborted)
      accept();
  });
}

void run_io_thread(asio::io_context &io) {
  for (;;) {
    try {
      io.run();
      return;
    } catch (...) {
      log_current_exception("an I/O thread");
    }
  }
}

} // namespace kalvor::backend
