/*
 * Checks decoding, including surrogates and near-escapes, and that sample texts survive encoding
 * followed by decoding.
 */
#include "excel_text.hpp"

#include <gtest/gtest.h>

namespace kalvor::xlsx {
namespace {

TEST(ExcelText, DecodesEscapes) {
  EXPECT_EQ(decode_excel_escapes("a_x000D_b"), "a\rb");
  EXPECT_EQ(decode_excel_escapes("_x005F_x000D_"), "_x000D_");
  EXPECT_EQ(decode_excel_escapes("_x0416_"), "Ж");
  EXPECT_EQ(decode_excel_escapes("_xD83D__xDE00_"), "\xF0\x9F\x98\x80");
  EXPECT_EQ(decode_excel_escapes("_xD83D_"), "\xEF\xBF\xBD"); // a lone surrogate
  // Near misses must pass through unchanged: too short, a non-hex digit, no leading underscore, a
  // capital X.
  for (const char *plain : {"_x00", "_x00G1_", "x000D_", "_X000D_", "snake_case_x"})
    EXPECT_EQ(decode_excel_escapes(plain), plain);
}

TEST(ExcelText, EncodedTextsDecodeToThemselves) {
  // "__x0041__" puts an extra underscore before the pattern, so the escape has to be found at the
  // second character.
  for (const char *text : {"plain", "a\rb\x01", "_x000D_", "__x0041__", "tab\tline\n", "Ж_x"}) {
    EXPECT_EQ(decode_excel_escapes(encode_excel_escapes(text)), text) << text;
  }
  EXPECT_EQ(encode_excel_escapes("a\rb"), "a_x000D_b");
  EXPECT_EQ(encode_excel_escapes("_x0041_"), "_x005F_x0041_");
}

} // namespace
} // namespace kalvor::xlsx
