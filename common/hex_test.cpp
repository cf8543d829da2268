/*
 * Checks the hex helpers on both sides: accepted digits are walked range by range, and refused
 * characters are listed with the expected -1.
 */
#include "common/hex.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace kalvor::common {
namespace {

TEST(HexDigitValue, ReadsEitherCaseAndRefusesEverythingElse) {
  for (char c = '0'; c <= '9'; ++c)
    EXPECT_EQ(hex_digit_value(c), c - '0');
  // Six letters in each case: i = 5 reaches 'f' and 'F', which must both give 15.
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(hex_digit_value(static_cast<char>('a' + i)), 10 + i);
    EXPECT_EQ(hex_digit_value(static_cast<char>('A' + i)), 10 + i);
  }
  // The neighbours of each range, signs, prefixes, and bytes above ASCII.
  for (const char c : std::string_view("/:@G`gxX+- \0\x80\xFF", 14))
    EXPECT_EQ(hex_digit_value(c), -1) << static_cast<int>(static_cast<unsigned char>(c));
}

TEST(HexByteValue, NeedsTwoDigits) {
  struct Case {
    char high;
    char low;
    int value;
  };
  // '4' and 'a' give 4 * 16 + 10 = 0x4A. A bad character is tried in either position, since one is
  // enough to make the result -1.
  const Case cases[] = {
      {'0', '0', 0x00}, {'f', 'F', 0xFF}, {'4', 'a', 0x4A}, {'d', '1', 0xD1},
      {'g', '0', -1},   {'0', 'g', -1},   {'-', '1', -1},   {'\xFF', '1', -1},
  };
  for (const Case &c : cases)
    EXPECT_EQ(hex_byte_value(c.high, c.low), c.value) << c.high << c.low;
}

} // namespace
} // namespace kalvor::common
