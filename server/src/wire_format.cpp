/*
 * Builds the text that frames HTTP messages and leaves sending it to the caller. A head is a start
 * line, the serialized headers and an empty line; a chunked body then follows as size lines with
 * their data.
 */
#include "wire_format.hpp"

#include <boost/beast/http/status.hpp>
#include <ostream>

#include <ostream>

#include <cstdio>

namespace kalvor {
namespace http = boost::beast::http;

std::string request_head(std::string_view method, std::string_view target,
                         const HeaderList &headers) {
  std::string head;
  head.append(method).append(" ").append(target).append(" HTTP/1.1\r\n");
  head += headers.serialize();
  head += "\r\n";
  return head;
}

std::string response_head(unsigned version, unsigned status, std::string_view reason,
                          const HeaderList &headers) {
  std::string head = version >= 11 ? "HTTP/1.1 " : "HTTP/1.0 ";
  head += std::to_string(status);
  head += ' ';
  head.append(reason);
  head += "\r\n";
  head += headers.serialize();
  head += "\r\n";
  return head;
}

std::string_view reason_phrase(unsigned status, std::string_view fallback) {
  // A code without a known status gives back the caller's fallback view, so its text must outlive
  // the result.
  const http::status known = http::int_to_status(status);
  if (known == http::status::unknown)
    return fallback;
  const auto reason = http::obsolete_reason(known);
  return {reason.data(), reason.size()};
}

std::string chunk_size_line(std::size_t size) {
  // A 64-bit size needs at most 16 hex digits, so with CR, LF and the terminating zero 19
  // characters suffice.
  char line[24];
  const int n = std::snprintf(line, sizeof line, "%zx\r\n", size);
  return std::string(line, static_cast<std::size_t>(n));
}

} // namespace kalvor
