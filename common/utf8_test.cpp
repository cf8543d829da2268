/*
 * Checks the decoder on one character of each width and on the main kinds of malformed sequence,
 * then checks whole texts, where one bad sequence anywhere must spoil the result.
 */
#include "common/utf8.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kalvor::common {
namespace {

TEST(Utf8, DecodesEachWidthAndRefusesWhatIsNotUtf8) {
  struct Case {
    std::string text;
    std::optional<char32_t> code_point;
    // Compared only when decoding succeeds; the zeros in the refused rows are placeholders.
    std::size_t width;
  };
  const Case cases[] = {
      {"a", U'a', 1},
      {"\xD0\x96", U'Ж', 2},
      {"\xE2\x82\xAC", U'€', 3},
      {"\xF0\x9F\x98\x80", U'\U0001F600', 4},
      {"", std::nullopt, 0},
      {"\x80", std::nullopt, 0},             // a continuation byte first
      {"\xC0\xAF", std::nullopt, 0},         // overlong '/'
      {"\xE0\x80\xAF", std::nullopt, 0},     // overlong '/'
      {"\xED\xA0\x80", std::nullopt, 0},     // a surrogate
      {"\xF4\x90\x80\x80", std::nullopt, 0}, // beyond U+10FFFF
      {"\xD0", std::nullopt, 0},             // cut short
      {"\xE2\x28\xA1", std::nullopt, 0},     // a broken continuation
      {"\xFF", std::nullopt, 0},
  };
  for (const auto &c : cases) {
    auto decoded = decode_utf8(c.text);
    // The assertion ends the test on a mismatch, so *c.code_point below is never read from an
    // empty optional.
    ASSERT_EQ(decoded.has_value(), c.code_point.has_value()) << c.text;
    if (decoded) {
      EXPECT_EQ(decoded->code_point, *c.code_point) << c.text;
      EXPECT_EQ(decoded->width, c.width) << c.text;
    }
  }
}

TEST(Utf8, AWholeTextIsUtf8OnlyWhenEveryCharacterIs) {
  EXPECT_TRUE(is_utf8(""));
  EXPECT_TRUE(is_utf8("Протокол №1.xlsx"));
  EXPECT_FALSE(is_utf8("Протокол\xFF.xlsx"));
  // The first two bytes form a complete character; the lone 0xD1 after it lacks its continuation
  // byte, so the failure comes on the second pass of the loop.
  EXPECT_FALSE(is_utf8("\xD0\x9F\xD1"));
}

} // namespace
} // namespace kalvor::common
