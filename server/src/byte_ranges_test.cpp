/*
 * Checks the Range parser mostly against a file of 10 bytes, so the valid positions are 0 to 9 and
 * the expected pairs are start and length, not start and end. Accepted and refused headers have a
 * table each, and the variant's type is asserted before its value is read.
 */
#include "byte_ranges.hpp"

#include <gtest/gtest.h>

namespace kalvor {
namespace {

using Ranges = std::vector<ByteRange>;

// "2-" runs to the end and gives length 8; "-3" starts at 10 - 3 = 7. "3-4,0-5" stays in that
// order although the ranges overlap.
TEST(ByteRanges, ReadsSatisfiableRangesInOrderWithoutMerging) {
  const std::vector<std::pair<std::string, Ranges>> cases = {
      {"", {}},
      {"bytes=0-0", {{0, 1}}},
      {"bytes=0-9", {{0, 10}}},
      {"bytes=2-", {{2, 8}}},
      {"bytes=5-100", {{5, 5}}},
      {"bytes=-3", {{7, 3}}},
      {"bytes=-30", {{0, 10}}},
      {"bytes=0-1,3-4", {{0, 2}, {3, 2}}},
      {"bytes=3-4,0-5", {{3, 2}, {0, 6}}},
      {"bytes= 1-2 , ,4-5", {{1, 2}, {4, 2}}},
      {"bytes=20-30,1-1", {{1, 1}}}, // a range beyond the end is dropped when others remain
      {"bytes=+1-2", {{1, 2}}},
  };
  for (const auto &[header, expected] : cases) {
    const ParsedRanges parsed = parse_byte_ranges(header, 10);
    ASSERT_TRUE(std::holds_alternative<Ranges>(parsed)) << header;
    EXPECT_EQ(std::get<Ranges>(parsed), expected) << header;
  }
}

// Position 10 is the first one past the end. In "-5-6" the first dash makes it a suffix, and "5-6"
// is then no number. A number too large for 64 bits is malformed, not beyond the end.
TEST(ByteRanges, RejectsMalformedAndNonOverlappingRanges) {
  const std::vector<std::pair<std::string, RangeError>> cases = {
      {"bytes=10-", RangeError::no_overlap},
      {"bytes=10-20,30-", RangeError::no_overlap},
      {"bytes=-0", RangeError::no_overlap},
      {"items=0-1", RangeError::malformed},
      {"bytes=1", RangeError::malformed},
      {"bytes=5-2", RangeError::malformed},
      {"bytes=a-2", RangeError::malformed},
      {"bytes=1-b", RangeError::malformed},
      {"bytes=-", RangeError::malformed},
      {"bytes=--5", RangeError::malformed},
      {"bytes=-5-6", RangeError::malformed},
      {"bytes=0-1,x", RangeError::malformed},
      {"bytes=99999999999999999999-", RangeError::malformed},
  };
  for (const auto &[header, expected] : cases) {
    const ParsedRanges parsed = parse_byte_ranges(header, 10);
    ASSERT_TRUE(std::holds_alternative<RangeError>(parsed)) << header;
    EXPECT_EQ(std::get<RangeError>(parsed), expected) << header;
  }
  // In an empty file the suffix is cut to length 0, so even "-5" selects nothing.
  EXPECT_EQ(std::get<RangeError>(parse_byte_ranges("bytes=-5", 0)), RangeError::no_overlap);
  // A header naming no range at all asks for nothing in particular.
  EXPECT_EQ(std::get<Ranges>(parse_byte_ranges("bytes=", 10)), Ranges{});
}

TEST(ByteRanges, DescribesRangesAndErrors) {
  EXPECT_EQ((ByteRange{3, 2}).content_range(10), "bytes 3-4/10");
  EXPECT_EQ(range_error_text(RangeError::no_overlap), "invalid range: failed to overlap");
  EXPECT_EQ(range_error_text(RangeError::malformed), "invalid range");
  EXPECT_EQ(total_length({{0, 6}, {3, 6}}), 12);
}

} // namespace
} // namespace kalvor
