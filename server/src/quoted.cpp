/*
 * Builds a double-quoted copy of the input, working from front to back and dropping from the view
 * what it has handled. ASCII bytes are escaped one at a time, decoded characters are checked
 * against a table of hidden ranges, and bytes that do not decode are shown in hex. The helpers
 * only append to the same output string, so the result grows in input order.
 */
#include "quoted.hpp"

#include "common/utf8.hpp"

#include <array>
#include <cstdint>

namespace kalvor {
namespace {

// Non-ASCII characters that are not shown as they are: other controls, format characters,
// separators other than the plain space, private-use areas and non-characters.
bool is_printable_non_ascii(char32_t r) {
  struct Range {
    char32_t first, last;
  };
  // Both ends of a range are included. 0xD800 to 0xF8FF covers the surrogates and the private-use
  // area behind them in one entry.
  static constexpr std::array<Range, 21> hidden{{
      {0x80, 0xA0},        {0xAD, 0xAD},       {0x600, 0x605},     {0x61C, 0x61C},
      {0x6DD, 0x6DD},      {0x70F, 0x70F},     {0x1680, 0x1680},   {0x180E, 0x180E},
      {0x2000, 0x200F},    {0x2028, 0x202F},   {0x205F, 0x206F},   {0x3000, 0x3000},
      {0xD800, 0xF8FF},    {0xFEFF, 0xFEFF},   {0xFFF0, 0xFFFB},   {0xFFFE, 0xFFFF},
      {0x110BD, 0x110BD},  {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
      {0xF0000, 0x10FFFF},
  }};
  for (const Range &range : hidden)
    if (r >= range.first && r <= range.last)
      return false;
  // The last two code points of a plane are non-characters: 0x1FFFE and 0x1FFFF both give 0xFFFE
  // under this mask.
  return (r & 0xFFFE) != 0xFFFE;
}

// Writes exactly the given number of digits, highest first and zero-padded: 0x1f with two digits
// takes shifts 4 and 0 and gives "1f".
void append_hex(std::string &out, std::uint32_t value, int digits) {
  static constexpr char hex[] = "0123456789abcdef";
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
    out += hex[(value >> shift) & 0xF];
}

void append_escaped_ascii(std::string &out, unsigned char c) {
  switch (c) {
  case '\a':
    out += "\\a";
    return;
  case '\b':
    out += "\\b";
    return;
  case '\f':
    out += "\\f";
    return;
  case '\n':
    out += "\\n";
    return;
  case '\r':
    out += "\\r";
    return;
  case '\t':
    out += "\\t";
    return;
  case '\v':
    out += "\\v";
    return;
  case '"':
    out += "\\\"";
    return;
  case '\\':
    out += "\\\\";
    return;
  default:
    break;
  }
  if (c < 0x20 || c == 0x7F) {
    out += "\\x";
    append_hex(out, c, 2);
  } else {
    out += static_cast<char>(c);
  }
}

void append_escaped_rune(std::string &out, char32_t r) {
  if (r < 0x10000) {
    out += "\\u";
    append_hex(out, r, 4);
  } else {
    out += "\\U";
    append_hex(out, r, 8);
  }
}

} // namespace

std::string quote_text(std::string_view text) {
  std::string out = "\"";
  while (!text.empty()) {
    const auto c = static_cast<unsigned char>(text[0]);
    if (c < 0x80) {
      append_escaped_ascii(out, c);
      text.remove_prefix(1);
      continue;
    }
    const auto decoded = common::decode_utf8(text);
    if (!decoded) {
      // Only one byte is dropped, so decoding starts afresh at the next one: the bytes c0 af give
      // two escapes.
      out += "\\x";
      append_hex(out, c, 2);
      text.remove_prefix(1);
      continue;
    }
    if (is_printable_non_ascii(decoded->code_point))
      out.append(text.substr(0, decoded->width));
    else
      append_escaped_rune(out, decoded->code_point);
    text.remove_prefix(decoded->width);
  }
  out += '"';
  return out;
}

} // namespace kalvor
