#pragma once

#include "message_parser.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>

#include <string>

namespace kalvor {

// The browser's side of an exchange: its connection, the bytes read ahead on it, and its address
// as the backend should see it.
struct BrowserConnection {
  boost::beast::tcp_stream &stream;
  boost::beast::flat_buffer &buffer;
  std::string address;
};

// Reads and drops the rest of a request body that nobody reads, so that the connection can carry
// the next request; returns whether the whole body is read. At most 256 KiB are dropped, as the
// platform's own server does: a longer rest (or a declared length beyond that) would cost more
// than a new connection does, so that connection is closed instead. A client that waits for
// "100 Continue" before sending its body is not waited for.
boost::asio::awaitable<bool> discard_request_body(BrowserConnection &browser,
                                                  RequestParser &request);

} // namespace kalvor
