/*
 * Writes bytes as %XX escapes and reads them back, byte by byte and with no regard to the text's
 * encoding. The decoders share one helper that recognises a complete escape and differ in what
 * follows when it finds none: the lenient ones copy the percent sign through, the strict one gives
 * up the whole text.
 */
#include "common/percent_escapes.hpp"

#include "common/hex.hpp"

namespace kalvor::common {
namespace {

// The byte of the escape "%XX" that starts at `at`, or -1 when there is no complete one.
int escaped_byte_at(std::string_view text, std::size_t at) {
  // With "%4" only 2 characters are left, so it is refused before text[at + 2] could read past the
  // end.
  if (text[at] != '%' || text.size() - at < 3)
    return -1;
  return hex_byte_value(text[at + 1], text[at + 2]);
}

std::string leniently_decoded(std::string_view text, bool plus_is_space) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (const int byte = escaped_byte_at(text, at); byte >= 0) {
      out += static_cast<char>(byte);
      // The loop's ++at takes the third character. Output is not scanned again, so "%2520" ends as
      // "%20".
      at += 2;
    } else {
      out += plus_is_space && text[at] == '+' ? ' ' : text[at];
    }
  }
  return out;
}

} // namespace

std::string percent_encoded(std::string_view text, bool (*keep)(unsigned char)) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    // A negative char would index outside digits; as unsigned, 0xD1 gives 13 and 1, hence "%D1".
    const auto c = static_cast<unsigned char>(ch);
    if (keep(c)) {
      out += ch;
    } else {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 0xF];
    }
  }
  return out;
}

std::string percent_decoded(std::string_view text) { return leniently_decoded(text, false); }

std::string query_component_decoded(std::string_view text) { return leniently_decoded(text, true); }

std::optional<std::string> strictly_percent_decoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '%') {
      out += text[at];
      continue;
    }
    const int byte = escaped_byte_at(text, at);
    if (byte < 0)
      return std::nullopt;
    out += static_cast<char>(byte);
    at += 2;
  }
  return out;
}

} // namespace kalvor::common
