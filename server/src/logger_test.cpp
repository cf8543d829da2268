/*
 * Checks the log format with a fixed time whose one-digit fields need zero padding; tm_mon 4 must
 * print as 05.
 */
#include "logger.hpp"

#include <gtest/gtest.h>

namespace kalvor {
namespace {

TEST(Logger, PrefixesTheLocalDateAndTime) {
  std::tm time{};
  time.tm_year = 2024 - 1900;
  time.tm_mon = 4;
  time.tm_mday = 17;
  time.tm_hour = 9;
  time.tm_min = 5;
  time.tm_sec = 7;
  EXPECT_EQ(format_log_line(time, "Serving on http://localhost:1111"),
            "2024/05/17 09:05:07 Serving on http://localhost:1111\n");
}

} // namespace
} // namespace kalvor
