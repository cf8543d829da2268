#pragma once

#include "awaitable_tokens.hpp"
#include "backend_stream.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/buffers_suffix.hpp>
#include <boost/beast/core/tcp_stream.hpp>

namespace kalvor {

// The browser's sockets are non-blocking, so this never waits.
template <class Buffers>
std::size_t write_now(boost::beast::tcp_stream &stream, const Buffers &buffers,
                      boost::beast::error_code &error) {
  return stream.socket().write_some(buffers, error);
}

template <class Buffers>
std::size_t write_now(BackendStream &stream, const Buffers &buffers,
                      boost::beast::error_code &error) {
  return stream.write_now(buffers, error);
}

// Writes buffers whole: as far as the socket takes them at once, then waiting for the rest. Most
// writes fit into the socket's buffer, and sending them at once spares each a trip through the
// event loop.
template <class Stream, class Buffers>
boost::asio::awaitable<boost::beast::error_code> write_whole(Stream &stream,
                                                             const Buffers &buffers) {
  boost::beast::error_code error;
  const std::size_t sent = write_now(stream, buffers, error);
  if (error && error != boost::asio::error::would_block)
    co_return error;
  boost::beast::buffers_suffix<Buffers> rest(buffers);
  rest.consume(sent);
  if (boost::beast::buffer_bytes(rest) == 0)
    co_return boost::beast::error_code{};
  auto [wait_error, n] = co_await boost::asio::async_write(stream, rest, as_result);
  co_return wait_error;
}

} // namespace kalvor
