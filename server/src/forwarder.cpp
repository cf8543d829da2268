#include "forwarder.hpp"

#include "awaitable_tokens.hpp"
#include "eager_write.hpp"
#include "forwarded_headers.hpp"
#include "logger.hpp"
#include "reply_writer.hpp"
#include "wire_format.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>

#include <array>
#include <memory>

namespace kalvor {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

namespace {

constexpr std::size_t relay_chunk = 16 * 1024;
constexpr std::uint64_t backend_head_limit = 10 * 1024 * 1024;

void log_proxy_error(const std::string &error) { log_line("http: proxy error: " + error); }

bool failed(const beast::error_code &error) { return error && error != http::error::need_buffer; }

// Writes one piece of a body, framed as a chunk when the body is chunked, after a message head
// that has not been sent yet (if any), all in one write.
template <class Stream>
asio::awaitable<beast::error_code> write_body_piece(Stream &stream, std::string_view head,
                                                    const char *data, std::size_t size,
                                                    bool chunked) {
  const std::string size_line = chunked && size > 0 ? chunk_size_line(size) : std::string();
  const std::string_view end_of_chunk = chunked && size > 0 ? "\r\n" : "";
  const std::array<asio::const_buffer, 4> parts{
      asio::buffer(head.data(), head.size()), asio::buffer(size_line), asio::buffer(data, size),
      asio::buffer(end_of_chunk.data(), end_of_chunk.size())};
  if (asio::buffer_size(parts) == 0)
    co_return beast::error_code{};
  co_return co_await write_whole(stream, parts);
}

template <class Stream>
asio::awaitable<beast::error_code> write_body_end(Stream &stream, bool chunked) {
  if (!chunked)
    co_return beast::error_code{};
  co_return co_await write_whole(stream, asio::buffer(last_chunk.data(), last_chunk.size()));
}

template <class Stream>
asio::awaitable<beast::error_code> write_text(Stream &stream, const std::string &text) {
  co_return co_await write_whole(stream, asio::buffer(text));
}

} // namespace

// One request sent over one backend connection: the request body streamed up while the answer
// is awaited, interim answers relayed, the final answer streamed down.
struct ApiForwarder::Exchange {
  BrowserConnection &browser;
  RequestParser &request;
  const std::string &request_head;
  BackendStream &backend;

  // Shared with the helper coroutines, which finish after the exchange has stopped waiting.
  struct Progress {
    explicit Progress(asio::any_io_executor executor) : upload_finished(std::move(executor)) {
      upload_finished.expires_at(std::chrono::steady_clock::time_point::max());
    }
    bool uploading = false;
    bool upload_abandoned = false;
    bool upload_ok = true;
    bool upload_client_fault = false;
    std::string upload_error;
    bool watching = false;
    char peeked = 0;
    bool awaiting_head = true;
    bool browser_gone = false;
    asio::steady_timer upload_finished;
  };
  std::shared_ptr<Progress> progress;

  enum class End { keep_alive, close, retry };

  asio::awaitable<End> run(bool reused);

private:
  asio::awaitable<void> upload();
  void start_watching();
  void stop_watching();
  asio::awaitable<void> wait_for_upload();
  void abandon_upload();
  asio::awaitable<End> fail(const beast::error_code &error, bool reused, bool has_body,
                            bool got_some);
  asio::awaitable<bool> relay_interim(const ResponseParser &interim);
  asio::awaitable<End> relay_response(ResponseParser &answer);
};

asio::awaitable<void> ApiForwarder::Exchange::upload() {
  auto state = progress;
  const bool chunked = request.chunked();
  std::array<char, relay_chunk> chunk;
  while (!request.is_done()) {
    request.set_body_buffer(chunk.data(), chunk.size());
    auto [read_error, n] =
        co_await http::async_read(browser.stream, browser.buffer, request, as_result);
    if (failed(read_error)) {
      state->upload_ok = false;
      state->upload_client_fault = !state->upload_abandoned;
      state->upload_error = "read request body: " + read_error.message();
      backend.close(); // the backend waits for a body that will never be complete
      break;
    }
    if (const auto error = co_await write_body_piece(backend, {}, chunk.data(),
                                                     request.body_received(), chunked)) {
      state->upload_ok = false;
      state->upload_error = "write request body: " + error.message();
      break;
    }
  }
  if (state->upload_ok)
    if (const auto error = co_await write_body_end(backend, chunked)) {
      state->upload_ok = false;
      state->upload_error = "write request body: " + error.message();
    }
  state->uploading = false;
  state->upload_finished.cancel();
  if (state->upload_ok && state->awaiting_head)
    start_watching();
}

// Notices the browser closing its connection while the answer is awaited, and then abandons the
// backend request. A peek takes nothing the browser sends early (its next request), and a plain
// handler costs no coroutine of its own for every request.
void ApiForwarder::Exchange::start_watching() {
  progress->watching = true;
  auto &socket = browser.stream.socket();
  socket.async_receive(asio::buffer(&progress->peeked, 1), socket.message_peek,
                       [this, state = progress](const beast::error_code &error, std::size_t n) {
                         if (error == asio::error::operation_aborted || !state->awaiting_head)
                           return;
                         state->watching = false;
                         if (!error && n > 0)
                           return; // the browser sent its next request early
                         state->browser_gone = true;
                         backend.close();
                       });
}

void ApiForwarder::Exchange::stop_watching() {
  if (!progress->watching)
    return;
  progress->watching = false;
  beast::error_code ignored;
  browser.stream.socket().cancel(ignored);
}

// Stops a request body upload that can no longer matter, such as one the backend answered
// without reading; the browser may never send the rest.
void ApiForwarder::Exchange::abandon_upload() {
  backend.close();
  if (!progress->uploading)
    return;
  progress->upload_abandoned = true;
  beast::error_code ignored;
  browser.stream.socket().cancel(ignored);
}

asio::awaitable<void> ApiForwarder::Exchange::wait_for_upload() {
  if (progress->uploading)
    co_await progress->upload_finished.async_wait(as_result);
}

// The backend gave no answer: the browser is told why, unless it has gone.
asio::awaitable<ApiForwarder::Exchange::End>
ApiForwarder::Exchange::fail(const beast::error_code &error, bool reused, bool has_body,
                             bool got_some) {
  progress->awaiting_head = false;
  const bool upload_was_running = progress->uploading;
  abandon_upload();
  co_await wait_for_upload();
  stop_watching();
  // An upload cut short here failed because the backend did; otherwise it ended on its own.
  const std::string cause = progress->upload_ok || upload_was_running
                                ? "read response: " + error.message()
                                : progress->upload_error;
  if (progress->browser_gone) {
    log_proxy_error("context canceled");
    co_return End::close;
  }
  // An idle connection the backend closed just as it was taken: try once more on a new one.
  if (reused && !has_body && !got_some)
    co_return End::retry;
  if (progress->upload_client_fault) {
    log_proxy_error(progress->upload_error);
    co_await write_reply(browser.stream, error_reply(400, "400 Bad Request"),
                         {request.method() == "HEAD", request.version(), false});
    co_return End::close;
  }
  log_proxy_error(cause);
  co_return co_await write_bad_gateway(browser, request) ? End::keep_alive : End::close;
}

asio::awaitable<bool> ApiForwarder::Exchange::relay_interim(const ResponseParser &interim) {
  if (request.version() < 11)
    co_return true; // HTTP/1.0 knows no interim answers
  const std::string head =
      response_head(11, interim.status(), reason_phrase(interim.status(), interim.reason()),
                    browser_response_headers(interim.headers()));
  co_return !co_await write_text(browser.stream, head);
}

asio::awaitable<ApiForwarder::Exchange::End>
ApiForwarder::Exchange::relay_response(ResponseParser &answer) {
  const unsigned version = request.version();
  bool keep_alive = request.keep_alive();
  HeaderList headers = browser_response_headers(answer.headers());
  if (!headers.get("Date"))
    headers.add("Date", http_date_now());
  const bool has_body = !answer.is_done();
  const bool length_unknown = has_body && !answer.content_length();
  const bool chunked = length_unknown && version >= 11;
  if (length_unknown && !chunked)
    keep_alive = false; // the body ends where the connection does
  if (chunked)
    headers.add("Transfer-Encoding", "chunked");
  if (!keep_alive && version >= 11)
    headers.add("Connection", "close");
  if (keep_alive && version < 11)
    headers.add("Connection", "keep-alive"); // HTTP/1.0 closes unless told otherwise
  std::string head = response_head(version, answer.status(),
                                   reason_phrase(answer.status(), answer.reason()), headers);

  // The head goes out together with the first piece of the body, which is often all of it.
  std::array<char, relay_chunk> chunk;
  do {
    std::size_t piece = 0;
    if (!answer.is_done()) {
      answer.set_body_buffer(chunk.data(), chunk.size());
      beast::error_code read_error;
      if (!parse_buffered(answer, backend.buffer, read_error))
        std::tie(read_error, std::ignore) =
            co_await http::async_read(backend, backend.buffer, answer, as_result);
      if (failed(read_error)) {
        log_proxy_error("read response body: " + read_error.message());
        co_return End::close;
      }
      piece = answer.body_received();
    }
    if (co_await write_body_piece(browser.stream, head, chunk.data(), piece, chunked))
      co_return End::close;
    head.clear();
  } while (!answer.is_done());
  if (co_await write_body_end(browser.stream, chunked))
    co_return End::close;
  co_return keep_alive ? End::keep_alive : End::close;
}

asio::awaitable<ApiForwarder::Exchange::End> ApiForwarder::Exchange::run(bool reused) {
  progress = std::make_shared<Progress>(browser.stream.get_executor());
  const bool has_body = !request.is_done();
  if (const auto error = co_await write_text(backend, request_head)) {
    backend.close();
    if (reused)
      co_return End::retry;
    log_proxy_error("write request: " + error.message());
    co_return co_await write_bad_gateway(browser, request) ? End::keep_alive : End::close;
  }
  if (has_body) {
    progress->uploading = true;
    asio::co_spawn(browser.stream.get_executor(), upload(), asio::detached);
  } else {
    start_watching();
  }

  const bool head_request = request.method() == "HEAD";
  while (true) {
    ResponseParser answer;
    answer.header_limit(backend_head_limit);
    answer.skip(head_request);
    auto [error, n] = co_await http::async_read_header(backend, backend.buffer, answer, as_result);
    if (error)
      co_return co_await fail(error, reused, has_body, answer.got_some());
    const unsigned status = answer.status();
    if (status >= 100 && status < 200 && status != 101) {
      if (co_await relay_interim(answer))
        continue;
      progress->awaiting_head = false;
      abandon_upload();
      co_await wait_for_upload();
      stop_watching();
      co_return End::close;
    }
    // The watch is left to end on its own: the next read on the browser connection queues
    // behind it, which costs less than cancelling it.
    progress->awaiting_head = false;
    progress->watching = false;
    const End end = co_await relay_response(answer);
    const bool upload_complete = !progress->uploading && progress->upload_ok;
    if (!upload_complete)
      abandon_upload();
    else if (!answer.keep_alive() || !answer.is_done())
      backend.close();
    co_await wait_for_upload();
    co_return upload_complete ? end : End::close;
  }
}

ApiForwarder::ApiForwarder(BackendUrl backend, const ProxySettings &proxies,
                           const std::vector<asio::execution_context *> &loops)
    : backend_(std::move(backend)), pool_(backend_, proxies, loops) {}

asio::awaitable<bool> ApiForwarder::write_bad_gateway(BrowserConnection &browser,
                                                      RequestParser &request) {
  const bool body_read = co_await discard_request_body(browser, request);
  Reply reply;
  reply.status = 502;
  reply.fixed_length = true;
  co_return co_await write_reply(
      browser.stream, reply,
      {request.method() == "HEAD", request.version(), request.keep_alive() && body_read});
}

asio::awaitable<bool> ApiForwarder::forward(BrowserConnection &browser, RequestParser &request,
                                            const RequestTarget &target) {
  if (const std::string reason = backend_.unusable_reason(); !reason.empty()) {
    log_proxy_error(reason);
    co_return co_await write_bad_gateway(browser, request);
  }
  HeaderList headers =
      backend_request_headers(request.headers(), backend_.host_header, browser.address);
  if (!pool_.proxy_authorization().empty())
    headers.set("Proxy-Authorization", pool_.proxy_authorization());
  if (request.chunked())
    headers.add("Transfer-Encoding", "chunked");
  const std::string head =
      request_head(request.method(),
                   pool_.request_line_target(backend_request_target(backend_, target)), headers);

  for (int attempt = 0;; ++attempt) {
    // A retry follows a reused connection that turned out dead, so it takes a new one.
    std::variant<BackendPool::Lease, std::string> lease;
    if (attempt == 0)
      lease = co_await pool_.acquire();
    else
      lease = co_await pool_.connect();
    if (auto *error = std::get_if<std::string>(&lease)) {
      log_proxy_error(*error);
      co_return co_await write_bad_gateway(browser, request);
    }
    BackendPool::Lease &connection = std::get<BackendPool::Lease>(lease);
    Exchange exchange{browser, request, head, *connection.stream, nullptr};
    const Exchange::End end = co_await exchange.run(connection.reused);
    if (end == Exchange::End::retry)
      continue;
    if (connection.stream->socket().is_open())
      pool_.release(std::move(connection.stream));
    co_return end == Exchange::End::keep_alive;
  }
}

} // namespace kalvor
