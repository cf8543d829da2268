#pragma once

#include <boost/asio/async_result.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/flat_buffer.hpp>

#include <chrono>
#include <variant>

namespace kalvor {

// A connection to the backend, plain or over TLS, usable wherever Beast expects a stream. It
// carries the read buffer that belongs to the connection, and when it was last returned idle.
class BackendStream {
public:
  using Plain = boost::asio::ip::tcp::socket;
  using Secure = boost::asio::ssl::stream<boost::asio::ip::tcp::socket>;
  using executor_type = boost::asio::any_io_executor;

  explicit BackendStream(Plain socket) : stream_(std::move(socket)) {}
  explicit BackendStream(Secure stream) : stream_(std::move(stream)) {}

  executor_type get_executor() { return socket().get_executor(); }
  Plain &socket() {
    return std::visit(
        [](auto &s) -> Plain & {
          if constexpr (std::is_same_v<std::decay_t<decltype(s)>, Plain>)
            return s;
          else
            return s.next_layer();
        },
        stream_);
  }

  template <class Buffers, class Token>
  auto async_read_some(const Buffers &buffers, Token &&token) {
    return boost::asio::async_initiate<Token, void(boost::beast::error_code, std::size_t)>(
        [this](auto handler, const Buffers &b) {
          std::visit([&](auto &s) { s.async_read_some(b, std::move(handler)); }, stream_);
        },
        token, buffers);
  }

  template <class Buffers, class Token>
  auto async_write_some(const Buffers &buffers, Token &&token) {
    return boost::asio::async_initiate<Token, void(boost::beast::error_code, std::size_t)>(
        [this](auto handler, const Buffers &b) {
          std::visit([&](auto &s) { s.async_write_some(b, std::move(handler)); }, stream_);
        },
        token, buffers);
  }

  // Writes what a plain connection takes without waiting (its socket is non-blocking); a TLS
  // connection takes nothing this way.
  template <class Buffers>
  std::size_t write_now(const Buffers &buffers, boost::beast::error_code &error) {
    if (!std::holds_alternative<Plain>(stream_)) {
      error = boost::asio::error::would_block;
      return 0;
    }
    return std::get<Plain>(stream_).write_some(buffers, error);
  }

  // Whether the backend has closed this idle connection (or sent something unasked). The socket
  // is in non-blocking mode, so the peek returns at once.
  bool looks_closed() {
    Plain &s = socket();
    if (!s.is_open())
      return true;
    char byte;
    boost::beast::error_code error;
    s.receive(boost::asio::buffer(&byte, 1), Plain::message_peek, error);
    return error != boost::asio::error::would_block;
  }

  void close() {
    boost::beast::error_code ignored;
    socket().shutdown(Plain::shutdown_both, ignored);
    socket().close(ignored);
  }

  boost::beast::flat_buffer buffer;
  std::chrono::steady_clock::time_point idle_since{};

private:
  std::variant<Plain, Secure> stream_;
};

} // namespace kalvor
