#pragma once

#include <cstddef>
#include <string_view>

namespace kalvor {

// How many leading bytes content sniffing looks at.
inline constexpr std::size_t sniff_length = 512;

// Guesses a content type from the first bytes of a file by the standard MIME sniffing rules
// (HTML, XML, PDF, PostScript, text byte-order marks, images, audio and video, fonts, archives,
// WebAssembly); otherwise text/plain for text without binary bytes, else application/octet-stream.
std::string_view sniff_content_type(std::string_view data);

} // namespace kalvor
