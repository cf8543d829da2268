#pragma once

#include "reply.hpp"
#include "sendable_files.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/fields.hpp>
#include <boost/beast/http/verb.hpp>

#include <string>

namespace kalvor {

// The request facts that decide how an answer is framed.
struct ReplyContext {
  bool head = false;      // HEAD: headers only
  unsigned version = 11;  // 10 or 11
  bool keep_alive = true; // the client lets the connection carry another request afterwards
};

// The current time as an HTTP date ("Mon, 02 Jan 2006 15:04:05 GMT").
std::string http_date_now();

// Writes a reply made by the server, a body held among the sendable files from there. Returns
// whether the connection may carry another request: false on a write error, or when the framing
// needs the connection closed.
boost::asio::awaitable<bool> write_reply(boost::beast::tcp_stream &stream, const Reply &reply,
                                         ReplyContext context,
                                         const SendableFiles *sendable = nullptr);

} // namespace kalvor
