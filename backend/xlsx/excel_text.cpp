/*
 * Converts between plain UTF-8 text and the stored form with "_xHHHH_" escapes. Both directions
 * recognise an escape through the same escape_at, so the encoder protects the very patterns the
 * decoder would replace. Decoding yields UTF-16 units, which are paired up where needed and then
 * written as UTF-8.
 */
#include "excel_text.hpp"

#include "common/hex.hpp"

#include <cstdio>
#include <optional>

namespace kalvor::xlsx {
namespace {

constexpr std::size_t kEscapeLength = 7; // "_x" + 4 hex digits + "_"

// Needs `at` to be no greater than the text's size, otherwise the unsigned subtraction wraps. The
// length test comes first so that the fixed offsets after it stay in bounds.
std::optional<unsigned> escape_at(std::string_view text, std::size_t at) {
  if (text.size() - at < kEscapeLength || text[at] != '_' || text[at + 1] != 'x' ||
      text[at + 6] != '_')
    return std::nullopt;
  unsigned code = 0;
  for (std::size_t i = at + 2; i < at + 6; ++i) {
    const int digit = common::hex_digit_value(text[i]);
    if (digit < 0)
      return std::nullopt;
    code = code * 16 + static_cast<unsigned>(digit);
  }
  return code;
}

// Expects a code point with surrogates already resolved; they would otherwise be written as
// invalid three-byte UTF-8.
void append_utf8(std::string &out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

bool is_high_surrogate(unsigned code) { return code >= 0xD800 && code <= 0xDBFF; }
bool is_low_surrogate(unsigned code) { return code >= 0xDC00 && code <= 0xDFFF; }

// Characters XML 1.0 cannot hold literally, and the carriage return, which XML readers would
// turn into a line feed.
bool needs_escape(unsigned char c) { return c < 0x20 && c != '\t' && c != '\n'; }

} // namespace

// Works in a single pass and does not rescan its output: in "_x005F_x000D_" the first seven
// characters become "_", and the remaining "x000D_" no longer starts an escape.
std::string decode_excel_escapes(std::string_view stored) {
  if (stored.find("_x") == std::string_view::npos)
    return std::string(stored);
  std::string out;
  out.reserve(stored.size());
  std::size_t at = 0;
  while (at < stored.size()) {
    const auto code = escape_at(stored, at);
    if (!code) {
      out += stored[at++];
      continue;
    }
    at += kEscapeLength;
    unsigned character = *code;
    if (is_high_surrogate(character)) {
      const auto low = escape_at(stored, at);
      if (low && is_low_surrogate(*low)) {
        // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        character = 0x10000 + ((character - 0xD800) << 10) + (*low - 0xDC00);
        at += kEscapeLength;
      } else {
        // Only the high half is consumed here, so an escape after it is still decoded on its own.
        character = 0xFFFD;
      }
    } else if (is_low_surrogate(character)) {
      character = 0xFFFD;
    }
    append_utf8(out, character);
  }
  return out;
}

std::string encode_excel_escapes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  char escape[kEscapeLength + 1];
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (needs_escape(c)) {
      std::snprintf(escape, sizeof escape, "_x%04X_", c);
      out += escape;
    } else {
      // The underscore appended next closes this prefix, so "_x0041_" becomes "_x005F_x0041_".
      if (c == '_' && escape_at(text, at))
        out += "_x005F"; // keeps a literal "_xHHHH_" from being read as an escape
      out += static_cast<char>(c);
    }
  }
  return out;
}

} // namespace kalvor::xlsx
