#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace kalvor::common {

struct DecodedCharacter {
  char32_t code_point;
  std::size_t width; // bytes taken by its UTF-8 sequence
};

// The character whose UTF-8 sequence starts the text; nothing when the text is empty or its first
// bytes are not valid UTF-8 (overlong forms, surrogates and code points beyond U+10FFFF included).
std::optional<DecodedCharacter> decode_utf8(std::string_view text);

// Whether the whole text is valid UTF-8.
bool is_utf8(std::string_view text);

} // namespace kalvor::common
