/*
 * Decodes UTF-8 one character at a time: the first byte fixes the width and the smallest code
 * point allowed for it, and the continuation bytes supply the rest. Validating a whole text is
 * repeated decoding from its front.
 */
#include "common/utf8.hpp"

namespace kalvor::common {

std::optional<DecodedCharacter> decode_utf8(std::string_view text) {
  if (text.empty())
    return std::nullopt;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char first = byte(0);
  if (first < 0x80)
    return DecodedCharacter{first, 1};
  std::size_t width = 0;
  char32_t code_point = 0;
  char32_t smallest = 0;
  // 0xC0 and 0xC1 are left out because they could only start overlong forms.
  if (first >= 0xC2 && first <= 0xDF) {
    width = 2, code_point = first & 0x1F, smallest = 0x80;
  } else if (first >= 0xE0 && first <= 0xEF) {
    width = 3, code_point = first & 0x0F, smallest = 0x800;
  } else if (first >= 0xF0 && first <= 0xF4) {
    width = 4, code_point = first & 0x07, smallest = 0x10000;
  } else {
    return std::nullopt;
  }
  if (text.size() < width)
    return std::nullopt;
  for (std::size_t i = 1; i < width; ++i) {
    if ((byte(i) & 0xC0) != 0x80)
      return std::nullopt;
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    code_point = (code_point << 6) | (byte(i) & 0x3F);
  }
  if (code_point < smallest || code_point > 0x10FFFF ||
      (code_point >= 0xD800 && code_point <= 0xDFFF))
    return std::nullopt;
  return DecodedCharacter{code_point, width};
}

bool is_utf8(std::string_view text) {
  while (!text.empty()) {
    auto decoded = decode_utf8(text);
    if (!decoded)
      return false;
    // The width is at least 1, so the loop always ends.
    text.remove_prefix(decoded->width);
  }
  return true;
}

} // namespace kalvor::common
