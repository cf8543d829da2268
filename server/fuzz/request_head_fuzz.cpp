// Request heads on arbitrary input: a head the server accepts never carries a Transfer-Encoding
// under which its body would go unread and be taken for the next request.
#include "message_parser.hpp"
#include "transfer_coding.hpp"

#include <boost/asio/buffer.hpp>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  kalvor::RequestParser parser;
  parser.header_limit(64 * 1024);
  boost::beast::error_code error;
  parser.put(boost::asio::buffer(data, size), error);
  if (error || !parser.is_header_done())
    return 0;
  if (kalvor::has_supported_transfer_coding(parser.headers()) &&
      parser.headers().count("Transfer-Encoding") > 0 && !parser.chunked())
    std::abort();
  return 0;
}
