#include "forwarder.hpp"

#include "awaitable_tokens.hpp"
#include "forwarded_headers.hpp"
#include "logger.hpp"
#include "reply_writer.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/beast/http.hpp>

#include <array>
#include <memory>

namespace kalvor {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

namespace {

constexpr std::size_t relay_chunk = 16 * 1024;
constexpr std::uint64_t backend_header_limit = 10 * 1024 * 1024;

using BackendRequest = http::request<http::buffer_body>;
using BackendResponseParser = http::response_parser<http::buffer_body>;

void log_proxy_error(const std::string &error) { log_line("http: proxy error: " + error); }

BackendRequest make_backend_request(const http::request<http::buffer_body> &incoming,
                                    const std::string &target, const std::string &host,
                                    const std::string &client_address,
                                    const std::string &proxy_authorization, bool chunked) {
  BackendRequest out;
  static_cast<http::fields &>(out) = backend_request_headers(incoming.base(), host, client_address);
  out.method_string(incoming.method_string());
  out.target(target);
  out.version(11);
  if (!proxy_authorization.empty())
    out.set(http::field::proxy_authorization, proxy_authorization);
  if (chunked)
    out.chunked(true);
  return out;
}

} // namespace

// One request sent over one backend connection: the request body streamed up while the answer is
// awaited, interim answers relayed, the final answer streamed down.
struct ApiForwarder::Exchange {
  BrowserConnection &browser;
  RequestParser &request;
  BackendRequest &out;
  BackendStream &backend;
  http::request_serializer<http::buffer_body> serializer{out};

  // Shared with the helper coroutines, which may finish after a failed exchange unwinds.
  struct Progress {
    explicit Progress(asio::any_io_executor executor) : upload_finished(executor) {
      upload_finished.expires_at(std::chrono::steady_clock::time_point::max());
    }
    bool uploading = false;
    bool upload_ok = true;
    bool upload_client_fault = false;
    std::string upload_error;
    bool watching = false;
    bool awaiting_head = true;
    bool browser_gone = false;
    asio::steady_timer upload_finished;
  };
  std::shared_ptr<Progress> progress;

  enum class End { done_keep_alive, done_close, retry };

  asio::awaitable<End> run(bool reused, const ApiForwarder &forwarder);

private:
  asio::awaitable<void> upload();
  asio::awaitable<void> watch_browser(std::shared_ptr<Progress> state);
  void start_watching();
  void stop_watching();
  asio::awaitable<void> wait_for_upload();
  asio::awaitable<bool> relay_interim(const http::response_header<> &interim);
  asio::awaitable<End> relay_response(BackendResponseParser &answer);
};

asio::awaitable<void> ApiForwarder::Exchange::upload() {
  std::array<char, relay_chunk> chunk;
  auto state = progress;
  while (!request.is_done()) {
    request.get().body().data = chunk.data();
    request.get().body().size = chunk.size();
    auto [read_error, n] =
        co_await http::async_read(browser.stream, browser.buffer, request, as_result);
    if (read_error && read_error != http::error::need_buffer) {
      state->upload_ok = false;
      state->upload_client_fault = true;
      state->upload_error = "read request body: " + read_error.message();
      backend.close(); // the backend waits for a body that will never be complete
      break;
    }
    out.body().data = chunk.data();
    out.body().size = chunk.size() - request.get().body().size;
    out.body().more = !request.is_done();
    auto [write_error, m] = co_await http::async_write(backend, serializer, as_result);
    if (write_error && write_error != http::error::need_buffer) {
      state->upload_ok = false;
      state->upload_error = "write request body: " + write_error.message();
      break;
    }
  }
  state->uploading = false;
  state->upload_finished.cancel();
  if (state->upload_ok && state->awaiting_head)
    start_watching();
}

// Notices the browser closing its connection while the answer is awaited, and then abandons the
// backend request.
asio::awaitable<void> ApiForwarder::Exchange::watch_browser(std::shared_ptr<Progress> state) {
  auto &socket = browser.stream.socket();
  auto [error] = co_await socket.async_wait(asio::socket_base::wait_read, as_result);
  if (error || !state->awaiting_head)
    co_return;
  state->watching = false;
  char byte;
  boost::system::error_code peek_error;
  const std::size_t n = socket.receive(asio::buffer(&byte, 1), socket.message_peek, peek_error);
  if (n > 0 && !peek_error)
    co_return; // the browser sent its next request early
  state->browser_gone = true;
  backend.close();
}

void ApiForwarder::Exchange::start_watching() {
  progress->watching = true;
  asio::co_spawn(browser.stream.get_executor(), watch_browser(progress), asio::detached);
}

void ApiForwarder::Exchange::stop_watching() {
  if (!progress->watching)
    return;
  progress->watching = false;
  beast::error_code ignored;
  browser.stream.socket().cancel(ignored);
}

asio::awaitable<void> ApiForwarder::Exchange::wait_for_upload() {
  if (progress->uploading)
    co_await progress->upload_finished.async_wait(as_result);
}

asio::awaitable<bool>
ApiForwarder::Exchange::relay_interim(const http::response_header<> &interim) {
  if (request.get().version() < 11)
    co_return true; // HTTP/1.0 knows no interim answers
  http::response<http::empty_body> relayed;
  relayed.result(interim.result_int());
  relayed.version(11);
  static_cast<http::fields &>(relayed) = browser_response_headers(interim);
  auto [error, n] = co_await http::async_write(browser.stream, relayed, as_result);
  co_return !error;
}

asio::awaitable<ApiForwarder::Exchange::End>
ApiForwarder::Exchange::relay_response(BackendResponseParser &answer) {
  const auto &in = answer.get();
  const unsigned version = request.get().version();
  bool browser_keep_alive = request.get().keep_alive() && version >= 11;

  http::response<http::buffer_body> response;
  static_cast<http::fields &>(response) = browser_response_headers(in.base());
  response.result(in.result_int());
  if (response.result() == http::status::unknown)
    response.reason(in.reason());
  response.version(version);
  if (response.find(http::field::date) == response.end())
    response.set(http::field::date, http_date_now());
  const bool has_body = !answer.is_done();
  if (has_body && !answer.content_length()) {
    if (version >= 11)
      response.chunked(true);
    else
      browser_keep_alive = false; // the body ends where the connection does
  }
  response.keep_alive(browser_keep_alive);
  response.body() = {nullptr, 0, has_body};

  http::response_serializer<http::buffer_body> to_browser{response};
  if (auto [error, n] = co_await http::async_write_header(browser.stream, to_browser, as_result);
      error && error != http::error::need_buffer)
    co_return End::done_close;

  std::array<char, relay_chunk> chunk;
  while (!answer.is_done()) {
    answer.get().body().data = chunk.data();
    answer.get().body().size = chunk.size();
    auto [read_error, n] = co_await http::async_read(backend, backend.buffer, answer, as_result);
    if (read_error && read_error != http::error::need_buffer) {
      log_proxy_error("read response body: " + read_error.message());
      co_return End::done_close;
    }
    response.body().data = chunk.data();
    response.body().size = chunk.size() - answer.get().body().size;
    response.body().more = !answer.is_done();
    auto [write_error, m] = co_await http::async_write(browser.stream, to_browser, as_result);
    if (write_error && write_error != http::error::need_buffer)
      co_return End::done_close;
  }
  if (has_body && !to_browser.is_done()) {
    response.body() = {nullptr, 0, false};
    if (auto [error, n] = co_await http::async_write(browser.stream, to_browser, as_result); error)
      co_return End::done_close;
  }
  co_return browser_keep_alive ? End::done_keep_alive : End::done_close;
}

asio::awaitable<ApiForwarder::Exchange::End>
ApiForwarder::Exchange::run(bool reused, const ApiForwarder &forwarder) {
  progress = std::make_shared<Progress>(browser.stream.get_executor());
  const bool has_body = !request.is_done();
  out.body() = {nullptr, 0, has_body};
  // A request without a body is written whole; otherwise its head goes first and the body follows.
  beast::error_code head_error;
  if (has_body)
    std::tie(head_error, std::ignore) =
        co_await http::async_write_header(backend, serializer, as_result);
  else
    std::tie(head_error, std::ignore) = co_await http::async_write(backend, serializer, as_result);
  if (head_error) {
    backend.close();
    if (reused)
      co_return End::retry;
    log_proxy_error("write request: " + head_error.message());
    co_await forwarder.write_bad_gateway(browser, request);
    co_return End::done_close;
  }
  if (has_body) {
    progress->uploading = true;
    asio::co_spawn(browser.stream.get_executor(), upload(), asio::detached);
  } else {
    start_watching();
  }

  const bool head_request = request.get().method() == http::verb::head;
  while (true) {
    BackendResponseParser answer;
    answer.header_limit(backend_header_limit);
    answer.body_limit(boost::none);
    answer.skip(head_request);
    auto [error, n] = co_await http::async_read_header(backend, backend.buffer, answer, as_result);
    if (error) {
      progress->awaiting_head = false;
      backend.close();
      co_await wait_for_upload();
      stop_watching();
      if (progress->browser_gone) {
        log_proxy_error("context canceled");
        co_return End::done_close;
      }
      if (reused && !has_body && !answer.got_some())
        co_return End::retry;
      if (progress->upload_client_fault) {
        log_proxy_error(progress->upload_error);
        co_await write_reply(browser.stream, error_reply(400, "400 Bad Request"),
                             {head_request, request.get().version(), false});
        co_return End::done_close;
      }
      log_proxy_error(progress->upload_ok ? "read response: " + error.message()
                                          : progress->upload_error);
      const bool keep = co_await forwarder.write_bad_gateway(browser, request);
      co_return keep && progress->upload_ok ? End::done_keep_alive : End::done_close;
    }
    const unsigned status = answer.get().result_int();
    if (status >= 100 && status < 200 && status != 101) {
      if (!co_await relay_interim(answer.get().base()))
        break;
      continue;
    }
    progress->awaiting_head = false;
    stop_watching();
    End end = co_await relay_response(answer);
    const bool upload_complete = !progress->uploading && progress->upload_ok;
    if (progress->uploading)
      backend.close(); // the answer is complete but the request body is not: give up on both
    co_await wait_for_upload();
    if (!upload_complete || !answer.get().keep_alive() || !answer.is_done())
      backend.close();
    co_return upload_complete ? end : End::done_close;
  }
  progress->awaiting_head = false;
  backend.close();
  co_await wait_for_upload();
  stop_watching();
  co_return End::done_close;
}

ApiForwarder::ApiForwarder(asio::io_context &io, BackendUrl backend, const ProxySettings &proxies)
    : backend_(std::move(backend)), pool_(io, backend_, proxies) {}

asio::awaitable<bool> ApiForwarder::write_bad_gateway(BrowserConnection &browser,
                                                      RequestParser &request) const {
  Reply reply;
  reply.status = 502;
  reply.fixed_length = true;
  const auto &in = request.get();
  co_return co_await write_reply(
      browser.stream, reply,
      {in.method() == http::verb::head, in.version(), in.keep_alive() && request.is_done()});
}

asio::awaitable<bool> ApiForwarder::forward(BrowserConnection &browser, RequestParser &request,
                                            const RequestTarget &target) {
  if (const std::string reason = backend_.unusable_reason(); !reason.empty()) {
    log_proxy_error(reason);
    co_return co_await write_bad_gateway(browser, request) && request.is_done();
  }
  BackendRequest out = make_backend_request(
      request.get(), pool_.request_line_target(backend_request_target(backend_, target)),
      backend_.host_header, browser.address, pool_.proxy_authorization(), request.chunked());

  for (int attempt = 0;; ++attempt) {
    // A retry follows a reused connection that turned out dead, so it takes a new one.
    std::variant<BackendPool::Lease, std::string> lease;
    if (attempt == 0)
      lease = co_await pool_.acquire();
    else
      lease = co_await pool_.connect();
    if (auto *error = std::get_if<std::string>(&lease)) {
      log_proxy_error(*error);
      co_return co_await write_bad_gateway(browser, request) && request.is_done();
    }
    BackendPool::Lease &connection = std::get<BackendPool::Lease>(lease);
    Exchange exchange{browser, request, out, *connection.stream};
    const Exchange::End end = co_await exchange.run(connection.reused, *this);
    if (end == Exchange::End::retry)
      continue;
    if (connection.stream->socket().is_open())
      pool_.release(std::move(connection.stream));
    co_return end == Exchange::End::done_keep_alive;
  }
}

} // namespace kalvor
