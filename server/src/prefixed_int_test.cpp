/*
 * Checks both integer readers against literal texts. Two tables drive the prefixed reader, one of
 * accepted texts with their values and one of refused texts with the kind of error, and a few
 * single checks cover the decimal reader. A failing table row prints its text, so that it can be
 * found.
 */
#include "prefixed_int.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace kalvor {
namespace {

struct Case {
  const char *text;
  // Compared only for accepted texts; the rows of refused ones hold 0 whatever the parser returns
  // beside the error.
  std::int64_t value;
  IntError error;
};

// The last rows pin both ends of the signed range; the lower end needs a magnitude of 2^63, one
// more than a positive number may have.
TEST(PrefixedInt, ReadsBasesSignsAndUnderscores) {
  const std::vector<Case> cases = {
      {"8080", 8080, IntError::none},
      {"+8080", 8080, IntError::none},
      {"-1", -1, IntError::none},
      {"0", 0, IntError::none},
      {"00", 0, IntError::none},
      {"010", 8, IntError::none},
      {"0o17", 15, IntError::none},
      {"0O17", 15, IntError::none},
      {"0x1f90", 8080, IntError::none},
      {"0X1F90", 8080, IntError::none},
      {"0b101", 5, IntError::none},
      {"-0x10", -16, IntError::none},
      {"8_080", 8080, IntError::none},
      {"0x_1F90", 8080, IntError::none},
      {"0_7", 7, IntError::none},
      {"9223372036854775807", INT64_MAX, IntError::none},
      {"-9223372036854775808", INT64_MIN, IntError::none},
      {"0x7fffffffffffffff", INT64_MAX, IntError::none},
  };
  for (const Case &c : cases) {
    const IntParse parsed = parse_prefixed_int(c.text);
    EXPECT_EQ(parsed.error, IntError::none) << c.text;
    EXPECT_EQ(parsed.value, c.value) << c.text;
  }
}

// 9223372036854775808 still fits the unsigned magnitude and fails only when the sign is applied,
// while 99999999999999999999 already overflows as its digits are read.
TEST(PrefixedInt, RejectsMalformedAndOutOfRangeText) {
  const std::vector<Case> cases = {
      {"", 0, IntError::syntax},
      {"_80", 0, IntError::syntax},
      {"80_", 0, IntError::syntax},
      {"1__0", 0, IntError::syntax},
      {"0x", 0, IntError::syntax},
      {"0b", 0, IntError::syntax},
      {"0x_", 0, IntError::syntax},
      {" 8080", 0, IntError::syntax},
      {"8080 ", 0, IntError::syntax},
      {"8080abc", 0, IntError::syntax},
      {"08080", 0, IntError::syntax},
      {"0b102", 0, IntError::syntax},
      {"+", 0, IntError::syntax},
      {"--1", 0, IntError::syntax},
      {"0_8", 0, IntError::syntax},
      {"1_000_", 0, IntError::syntax},
      {"9223372036854775808", 0, IntError::range},
      {"-9223372036854775809", 0, IntError::range},
      {"99999999999999999999", 0, IntError::range},
      {"0xffffffffffffffffff", 0, IntError::range},
  };
  for (const Case &c : cases)
    EXPECT_EQ(parse_prefixed_int(c.text).error, c.error) << c.text;
}

TEST(DecimalInt, TakesSignsButNoPrefixesOrUnderscores) {
  EXPECT_EQ(parse_decimal_int("+5").value, 5);
  // The leading zero selects no octal base here; parse_prefixed_int reads the same text as 8.
  EXPECT_EQ(parse_decimal_int("010").value, 10);
  EXPECT_EQ(parse_decimal_int("1_0").error, IntError::syntax);
  EXPECT_EQ(parse_decimal_int("0x10").error, IntError::syntax);
  EXPECT_EQ(parse_decimal_int("").error, IntError::syntax);
}

} // namespace
} // namespace kalvor
