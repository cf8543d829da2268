/*
 * Turns a Reply into an HTTP response on a TCP stream. write_reply copies the fields, chooses the
 * framing from status, size, HTTP version and HEAD, and then takes one of two ways out: a held
 * file goes through send_from behind a head serialized into a string, anything else through
 * Beast's own writers. Both ways end in the same answer, whether the connection may be used again.
 */
#include "reply_writer.hpp"

#include "awaitable_tokens.hpp"
#include "platform.hpp"

#include <boost/beast/core/buffers_range.hpp>
#include <boost/beast/http/span_body.hpp>
#include <boost/beast/http/write.hpp>

#include <ctime>
#include <tuple>

namespace kalvor {
namespace http = boost::beast::http;
namespace {

// Answers up to this size are collected whole and sent with their length; longer ones are
// streamed in chunks.
constexpr std::size_t buffered_reply_limit = 2048;

using Response = http::response<http::span_body<const char>>;

bool status_allows_body(unsigned status) {
  return !(status < 200 || status == 204 || status == 304);
}

// Runs the serializer without a socket. Split mode offers the header apart from the body, and each
// piece must be consumed after copying, or the loop would be offered the same bytes again.
std::string serialized_head(Response &response) {
  std::string head;
  http::response_serializer<http::span_body<const char>> serializer{response};
  serializer.split(true);
  boost::beast::error_code error;
  while (!error && !serializer.is_header_done()) {
    serializer.next(error, [&](boost::beast::error_code &, const auto &buffers) {
      for (const auto buffer : boost::beast::buffers_range_ref(buffers))
        head.append(static_cast<const char *>(buffer.data()), buffer.size());
      serializer.consume(boost::beast::buffer_bytes(buffers));
    });
  }
  return head;
}

// The head is taken by value so that the coroutine frame owns it while the view into it is used
// across waits.
boost::asio::awaitable<bool> send_from(boost::beast::tcp_stream &stream, std::string head,
                                       SendableFiles::Source source, std::size_t size) {
  auto &socket = stream.socket();
  boost::beast::error_code error;
  // The copy is sent through the native handle, which must report a full socket buffer instead of
  // blocking the thread. If the mode cannot be set, the loop is skipped and the result is false.
  socket.native_non_blocking(true, error);
  std::string_view unsent_head = head;
  std::size_t offset = source.offset;
  while (!error) {
    switch (
        source.copy.send_to(socket.native_handle(), unsent_head, offset, source.offset + size)) {
    case platform::SendableCopy::Progress::done:
      co_return true;
    case platform::SendableCopy::Progress::failed:
      co_return false;
    case platform::SendableCopy::Progress::would_block:
      // Suspends until the socket takes more data; an error here ends the loop and the send fails.
      std::tie(error) = co_await socket.async_wait(socket.wait_write, as_result);
    }
  }
  co_return false;
}

} // namespace

// Formatted once a second per thread: every answer carries the date.
std::string http_date_now() {
  // Being per thread, the cached text needs no lock. The -1 makes a thread's first call format it.
  thread_local std::time_t formatted_second = -1;
  thread_local std::string formatted;
  const std::time_t now = std::time(nullptr);
  if (now != formatted_second) {
    const std::tm utc = platform::utc_time_now();
    char text[40];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &utc);
    formatted = text;
    formatted_second = now;
  }
  return formatted;
}

boost::asio::awaitable<bool> write_reply(boost::beast::tcp_stream &stream, const Reply &reply,
                                         ReplyContext context, const SendableFiles *sendable) {
  // The view may point into the reply's own body, so the caller must keep the reply alive until
  // this coroutine finishes.
  const std::string_view bytes = reply.bytes();
  Response response;
  response.result(reply.status);
  response.version(context.version);
  for (const auto &field : reply.fields)
    response.insert(field.name_string(), field.value());
  response.set(http::field::date, http_date_now());

  bool keep_alive = context.keep_alive;
  bool send_body = !context.head && status_allows_body(reply.status);
  if (!status_allows_body(reply.status)) {
    // no length and no body
  } else if (reply.fixed_length || bytes.size() <= buffered_reply_limit) {
    // A HEAD reply without bytes gets no length, as 0 could contradict the GET answer:
    // moved_permanently gives a page to GET but none to HEAD.
    if (reply.fixed_length || !context.head || !bytes.empty())
      response.content_length(bytes.size());
  } else if (context.head) {
    // a long answer would have been chunked, and HEAD sends no chunks
  } else if (context.version >= 11) {
    // With 2048 bytes the length is sent; with 2049 an HTTP/1.1 answer is chunked.
    response.chunked(true);
  } else {
    keep_alive = false; // the end of the body is the end of the connection
  }
  // Set after the framing is chosen, since the HTTP/1.0 branch above may have cleared it.
  response.keep_alive(keep_alive);
  if (send_body)
    response.body() = {bytes.data(), bytes.size()};

  // Only a file's own bytes, sent with their length, can come from a held copy.
  if (send_body && sendable && reply.fixed_length && reply.owned_body.empty()) {
    // A file that is not held falls through to the ordinary write below.
    if (const auto source = sendable->find(bytes))
      co_return co_await send_from(stream, serialized_head(response), *source, bytes.size()) &&
          keep_alive;
  }
  http::response_serializer<http::span_body<const char>> serializer{response};
  if (!send_body) {
    auto [error, n] = co_await http::async_write_header(stream, serializer, as_result);
    co_return !error && keep_alive;
  }
  auto [error, n] = co_await http::async_write(stream, serializer, as_result);
  co_return !error && keep_alive;
}

} // namespace kalvor
