#include "reply_writer.hpp"

#include "awaitable_tokens.hpp"
#include "platform.hpp"

#include <boost/beast/http/span_body.hpp>
#include <boost/beast/http/write.hpp>

#include <ctime>

namespace kalvor {
namespace http = boost::beast::http;
namespace {

// Answers up to this size are collected whole and sent with their length; longer ones are
// streamed in chunks.
constexpr std::size_t buffered_reply_limit = 2048;

bool status_allows_body(unsigned status) {
  return !(status < 200 || status == 204 || status == 304);
}

} // namespace

// Formatted once a second per thread: every answer carries the date.
std::string http_date_now() {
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
                                         ReplyContext context) {
  const std::string_view bytes = reply.bytes();
  http::response<http::span_body<const char>> response;
  response.result(reply.status);
  response.version(context.version);
  for (const auto &field : reply.fields)
    response.insert(field.name_string(), field.value());
  response.set(http::field::date, http_date_now());

  bool keep_alive = context.keep_alive && context.version >= 11;
  bool send_body = !context.head && status_allows_body(reply.status);
  if (!status_allows_body(reply.status)) {
    // no length and no body
  } else if (reply.fixed_length || bytes.size() <= buffered_reply_limit) {
    if (reply.fixed_length || !context.head || !bytes.empty())
      response.content_length(bytes.size());
  } else if (context.head) {
    // a long answer would have been chunked, and HEAD sends no chunks
  } else if (context.version >= 11) {
    response.chunked(true);
  } else {
    keep_alive = false; // the end of the body is the end of the connection
  }
  response.keep_alive(keep_alive);
  if (send_body)
    response.body() = {bytes.data(), bytes.size()};

  http::response_serializer<http::span_body<const char>> serializer{response};
  if (!send_body) {
    auto [error, n] = co_await http::async_write_header(stream, serializer, as_result);
    co_return !error && keep_alive;
  }
  auto [error, n] = co_await http::async_write(stream, serializer, as_result);
  co_return !error && keep_alive;
}

} // namespace kalvor
