/*
 * Turns text into signed 64-bit integers in stages: the sign is cut off, the digits are gathered
 * into an unsigned magnitude, and the sign is applied last, where the signed range is enforced. An
 * unsigned magnitude has room for 2^63, which only a negative number may have. The prefixed form
 * also picks a base and, once the digits have parsed, checks where underscores stand in the whole
 * text.
 */
#include "prefixed_int.hpp"

#include "common/ascii.hpp"
#include "common/hex.hpp"

namespace kalvor {
namespace {

int digit_value(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  const char l = common::ascii_lower(c);
  if (l >= 'a' && l <= 'z')
    return l - 'a' + 10;
  // Not below any base used here, so parse_magnitude refuses the character as a digit.
  return 99;
}

bool is_base_prefix(std::string_view s) {
  if (s.size() < 2 || s[0] != '0')
    return false;
  const char l = common::ascii_lower(s[1]);
  return l == 'b' || l == 'o' || l == 'x';
}

// An underscore must sit between two digits, or between the base prefix and a digit.
bool underscores_well_placed(std::string_view s) {
  if (!s.empty() && (s[0] == '-' || s[0] == '+'))
    s.remove_prefix(1);
  char last = '^'; // '^' start, '0' digit or prefix, '_' underscore, '!' anything else
  std::size_t i = 0;
  bool hex = false;
  if (is_base_prefix(s)) {
    i = 2;
    last = '0';
    hex = common::ascii_lower(s[1]) == 'x';
  }
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (hex ? common::hex_digit_value(c) >= 0 : c >= '0' && c <= '9') {
      last = '0';
      continue;
    }
    if (c == '_') {
      if (last != '0')
        return false;
      last = '_';
      continue;
    }
    if (last == '_')
      return false;
    last = '!';
  }
  return last != '_';
}

struct UintParse {
  std::uint64_t value = 0;
  IntError error = IntError::none;
};

UintParse parse_magnitude(std::string_view digits, unsigned base, bool underscores_allowed) {
  if (digits.empty())
    return {0, IntError::syntax};
  const std::uint64_t max = UINT64_MAX;
  // The smallest n whose product with base no longer fits in 64 bits: for base 10 it is
  // 1844674407370955162, and ten times that exceeds 18446744073709551615.
  const std::uint64_t cutoff = max / base + 1;
  std::uint64_t n = 0;
  for (const char c : digits) {
    if (c == '_' && underscores_allowed)
      continue;
    const int d = digit_value(c);
    if (d >= static_cast<int>(base))
      return {0, IntError::syntax};
    if (n >= cutoff)
      return {max, IntError::range};
    n *= base;
    const std::uint64_t next = n + static_cast<std::uint64_t>(d);
    // The product fitted, but adding the digit can still wrap round, which shows as a smaller sum.
    if (next < n)
      return {max, IntError::range};
    n = next;
  }
  return {n, IntError::none};
}

IntParse apply_sign(UintParse magnitude, bool negative) {
  if (magnitude.error != IntError::none)
    return {0, magnitude.error};
  constexpr std::uint64_t limit = std::uint64_t{1} << 63;
  if (!negative && magnitude.value >= limit)
    return {INT64_MAX, IntError::range};
  if (negative && magnitude.value > limit)
    return {INT64_MIN, IntError::range};
  // Negating while still unsigned also works for 2^63, which has no positive int64_t to negate.
  if (negative)
    return {static_cast<std::int64_t>(0 - magnitude.value), IntError::none};
  return {static_cast<std::int64_t>(magnitude.value), IntError::none};
}

std::string_view strip_sign(std::string_view &s) {
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    const std::string_view sign = s.substr(0, 1);
    s.remove_prefix(1);
    return sign;
  }
  return {};
}

} // namespace

IntParse parse_prefixed_int(std::string_view text) {
  std::string_view s = text;
  const bool negative = strip_sign(s) == "-";
  if (s.empty())
    return {0, IntError::syntax};
  unsigned base = 10;
  if (s[0] == '0') {
    // A bare 0x fails the length test and is read as octal, where x is no digit and gives a syntax
    // error.
    if (s.size() >= 3 && is_base_prefix(s)) {
      const char l = common::ascii_lower(s[1]);
      base = l == 'b' ? 2 : l == 'o' ? 8 : 16;
      s.remove_prefix(2);
    } else {
      base = 8;
      s.remove_prefix(1);
      if (s.empty())
        return {0, IntError::none};
    }
  }
  const UintParse magnitude = parse_magnitude(s, base, true);
  // parse_magnitude skips underscores wherever they stand, so 1__0 gets this far as 10 and is
  // refused here. The check takes the whole text because an underscore may follow the base prefix,
  // which s has lost.
  if (magnitude.error == IntError::none && s.find('_') != std::string_view::npos &&
      !underscores_well_placed(text))
    return {0, IntError::syntax};
  return apply_sign(magnitude, negative);
}

IntParse parse_decimal_int(std::string_view text) {
  std::string_view s = text;
  const bool negative = strip_sign(s) == "-";
  return apply_sign(parse_magnitude(s, 10, false), negative);
}

} // namespace kalvor
