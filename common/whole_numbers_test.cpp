/*
 * Runs both parsers over one table, so that each input shows where a plain number and a record id
 * part ways.
 */
#include "common/whole_numbers.hpp"

#include <gtest/gtest.h>

namespace kalvor::common {
namespace {

// The two expected results differ only for zero, which is a number but not an id.
struct Case {
  std::string_view text;
  std::optional<std::int64_t> number; // whole_number
  std::optional<std::int64_t> id;     // record_id
};

// The largest 64-bit signed value and the one just above it pin the overflow boundary. Leading
// zeros are accepted, so "007" reads as 7. The last row gives its length explicitly, as the NUL
// would otherwise end the text and leave a valid "1".
const Case cases[] = {
    {"1", 1, 1},
    {"42", 42, 42},
    {"007", 7, 7},
    {"0", 0, std::nullopt},
    {"000", 0, std::nullopt},
    {"9223372036854775807", INT64_MAX, INT64_MAX},
    // Overflow, signs, spaces, other bases and trailing text are no numbers.
    {"9223372036854775808", std::nullopt, std::nullopt},
    {"99999999999999999999999", std::nullopt, std::nullopt},
    {"", std::nullopt, std::nullopt},
    {"+1", std::nullopt, std::nullopt},
    {"-1", std::nullopt, std::nullopt},
    {"-0", std::nullopt, std::nullopt},
    {" 1", std::nullopt, std::nullopt},
    {"1 ", std::nullopt, std::nullopt},
    {"0x10", std::nullopt, std::nullopt},
    {"1e3", std::nullopt, std::nullopt},
    {"12abc", std::nullopt, std::nullopt},
    {"1.0", std::nullopt, std::nullopt},
    {"\xD9\xA1", std::nullopt, std::nullopt}, // ARABIC-INDIC DIGIT ONE
    {std::string_view("1\0", 2), std::nullopt, std::nullopt},
};

TEST(WholeNumbers, DigitsOnlyAndIdsAboveZero) {
  for (const Case &c : cases) {
    EXPECT_EQ(whole_number(c.text), c.number) << c.text;
    EXPECT_EQ(record_id(c.text), c.id) << c.text;
  }
}

} // namespace
} // namespace kalvor::common
