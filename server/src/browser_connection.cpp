/*
 * Drains what is left of a request body into a scratch buffer that is overwritten on each round,
 * and gives up with false once that fails or costs too much.
 */
#include "browser_connection.hpp"

#include "awaitable_tokens.hpp"

#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>

#include <array>

namespace kalvor {
namespace http = boost::beast::http;

namespace {

constexpr std::uint64_t discardable_body_limit = 256 * 1024;

bool expects_continue(const RequestParser &request) {
  const auto expect = request.headers().get("Expect");
  return expect && boost::beast::iequals(*expect, "100-continue");
}

} // namespace

boost::asio::awaitable<bool> discard_request_body(BrowserConnection &browser,
                                                  RequestParser &request) {
  if (request.is_done())
    co_return true;
  if (expects_continue(request))
    co_return false;
  // A declared length is judged before anything is read; a body without one is judged by the
  // running count in the loop.
  if (const auto declared = request.content_length_remaining();
      declared && *declared > discardable_body_limit)
    co_return false;
  std::array<char, 8192> scratch;
  std::uint64_t discarded = 0;
  while (!request.is_done()) {
    request.set_body_buffer(scratch.data(), scratch.size());
    auto [error, n] = co_await http::async_read(browser.stream, browser.buffer, request, as_result);
    // need_buffer only says that the scratch buffer is full, so the loop offers it again.
    if (error && error != http::error::need_buffer)
      co_return false;
    discarded += request.body_received();
    if (discarded > discardable_body_limit)
      co_return false;
  }
  co_return true;
}

} // namespace kalvor
