#pragma once

#include "header_list.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace kalvor {

// The bytes of message heads and body framing as they go on the wire.
std::string request_head(std::string_view method, std::string_view target,
                         const HeaderList &headers);
std::string response_head(unsigned version, unsigned status, std::string_view reason,
                          const HeaderList &headers);
// The standard reason phrase of a status, or the given one for a status without a standard one.
std::string_view reason_phrase(unsigned status, std::string_view fallback);
// "1a2b\r\n": the line that opens a chunk of the given size.
std::string chunk_size_line(std::size_t size);
inline constexpr std::string_view last_chunk = "0\r\n\r\n";

} // namespace kalvor
