#pragma once

namespace kalvor::common {

// The value of one hexadecimal digit of either case, or -1 for any other character.
constexpr int hex_digit_value(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// The byte written as two hexadecimal digits ("4f"), or -1 when either is no hex digit.
constexpr int hex_byte_value(char high, char low) {
  const int h = hex_digit_value(high);
  const int l = hex_digit_value(low);
  return h < 0 || l < 0 ? -1 : h * 16 + l;
}

} // namespace kalvor::common
