/*
 * Checks the address parser, the range parser and the formatters at the edges of the grid and on
 * malformed text.
 */
#include "cell_address.hpp"

#include <gtest/gtest.h>

namespace kalvor::xlsx {
namespace {

TEST(CellAddress, ParsesOnlyAddressesInsideTheGrid) {
  EXPECT_EQ(parse_cell("A1"), (CellRef{1, 1}));
  EXPECT_EQ(parse_cell("XFD1048576"), (CellRef{kMaxRow, kMaxColumn}));
  EXPECT_EQ(parse_cell("$B$7", {.allow_absolute = true}), (CellRef{7, 2}));
  EXPECT_EQ(parse_cell("b7", {.any_case = true}), (CellRef{7, 2}));
  // XFE is column 16385 (24*676 + 6*26 + 5), one past the grid. The two very long inputs would
  // overflow an int if letters or digits were accumulated without a bound.
  for (const char *bad : {"", "A", "1", "A0", "A01", "XFE1", "A1048577", "b7", "$B$7", "A1 ", "A-1",
                          "L!A1", "AAAAAAAAAAAAAAAAAAAAAAAAA1", "A99999999999999999999"})
    EXPECT_FALSE(parse_cell(bad)) << bad;
}

TEST(CellAddress, NormalisesRangeCorners) {
  const auto range = parse_range("H40:A1");
  ASSERT_TRUE(range);
  EXPECT_EQ(format_absolute_range(*range), "$A$1:$H$40");
  EXPECT_FALSE(parse_range("A1:"));
  EXPECT_FALSE(parse_range("A1:B2:C3"));
}

TEST(CellAddress, FormatsColumnLetters) {
  EXPECT_EQ(column_letters(1), "A");
  EXPECT_EQ(column_letters(26), "Z");
  // Column letters have no zero digit, so 27 carries straight to AA.
  EXPECT_EQ(column_letters(27), "AA");
  EXPECT_EQ(column_letters(kMaxColumn), "XFD");
  EXPECT_EQ(format_cell({150, 26}), "Z150");
}

} // namespace
} // namespace kalvor::xlsx
