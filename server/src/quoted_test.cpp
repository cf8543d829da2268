/*
 * Compares quote_text with the complete expected output, surrounding quotes included, for ASCII,
 * malformed UTF-8, and visible and hidden non-ASCII characters.
 */
#include "quoted.hpp"

#include <gtest/gtest.h>

namespace kalvor {
namespace {

TEST(Quoted, EscapesWhatCannotBeShownAndKeepsPrintableText) {
  // The case with a zero byte passes its length of 3, since conversion from a plain literal would
  // stop at the zero and test an empty string.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "\"\""},
      {"abc", "\"abc\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"\n\t\r\a\b\f\v", "\"\\n\\t\\r\\a\\b\\f\\v\""},
      {std::string("\x00\x1f\x7f", 3), "\"\\x00\\x1f\\x7f\""},
      {"\xff\xfe", "\"\\xff\\xfe\""},
      {"\xd0", "\"\\xd0\""},          // truncated sequence
      {"\xc0\xaf", "\"\\xc0\\xaf\""}, // overlong encoding
      {"порт ✓ 😀", "\"порт ✓ 😀\""},
      {"\xc2\x85", "\"\\u0085\""},             // a C1 control
      {"\xe2\x80\x8b", "\"\\u200b\""},         // zero-width space
      {"\xc2\xa0", "\"\\u00a0\""},             // no-break space
      {"\xf3\xb0\x80\x80", "\"\\U000f0000\""}, // private use
  };
  for (const auto &[text, expected] : cases)
    EXPECT_EQ(quote_text(text), expected);
}

} // namespace
} // namespace kalvor
