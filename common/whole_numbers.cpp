/*
 * Parses unsigned decimal text into 64-bit signed integers, checking the characters before
 * converting; record ids add one more condition on top.
 */
#include "common/whole_numbers.hpp"

#include <charconv>

namespace kalvor::common {

std::optional<std::int64_t> whole_number(std::string_view text) {
  // from_chars alone would take a leading "-".
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  std::int64_t value = 0;
  if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc())
    return std::nullopt; // too long for 64 bits
  return value;
}

std::optional<std::int64_t> record_id(std::string_view text) {
  const auto value = whole_number(text);
  // The value is tested, not the spelling, so "000" is refused as well as "0".
  if (!value || *value == 0)
    return std::nullopt;
  return value;
}

} // namespace kalvor::common
