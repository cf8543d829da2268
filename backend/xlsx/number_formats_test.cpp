/*
 * Covers how format codes and built-in ids are classified, and how serial numbers and ISO texts
 * are then shown as dates and times.
 */
#include "number_formats.hpp"
#include "serial_dates.hpp"

#include <gtest/gtest.h>

namespace kalvor::xlsx {
namespace {

TEST(NumberFormats, TellDatesAndTimesFromNumbers) {
  const ShownAs date{ShownAs::date}, number{}, hh_mm{ShownAs::time}, hh_mm_ss{ShownAs::time, true};
  // A code with both date and time letters counts as a date. Letters that are quoted, escaped, in
  // a colour bracket or in a later section must not count, or "[Red]0.00" would become a date
  // through its "d".
  const std::pair<const char *, ShownAs> cases[] = {
      {"DD.MM.YYYY", date},
      {"[$-409]dd\\.mm\\.yyyy", date},
      {"d-mmm-yy", date},
      {"mmmm", date},
      {"dd.mm.yyyy hh:mm", date},
      {"h:mm", hh_mm},
      {"hh:mm:ss", hh_mm_ss},
      {"h:mm AM/PM", hh_mm},
      {"[h]:mm:ss", {ShownAs::time, true, true}},
      {"General", number},
      {"0.0", number},
      {"0.0\" mm\"", number},
      {"[Red]0.00", number},
      {"#,##0\" дней\"", number},
      {"0.00E+00", number},
      {"\\d0", number},
      {"@", number},
      {"\"TRUE\";\"TRUE\";\"FALSE\"", number},
      {"0;[Red]-0;\"dd\"", number},
  };
  for (const auto &[code, expected] : cases)
    EXPECT_EQ(classify_format_code(code), expected) << code;
}

TEST(NumberFormats, KnowTheBuiltInDateAndTimeFormats) {
  ShownAs shown;
  EXPECT_TRUE(builtin_format(14, shown));
  EXPECT_EQ(shown.kind, ShownAs::date);
  EXPECT_TRUE(builtin_format(21, shown));
  EXPECT_EQ(shown, (ShownAs{ShownAs::time, true}));
  // Id 10 is known yet numeric, so the return value and the kind have to be checked separately.
  EXPECT_TRUE(builtin_format(10, shown));
  EXPECT_EQ(shown.kind, ShownAs::number);
  EXPECT_FALSE(builtin_format(200, shown));
}

// The same day is 45366 in one system and 43904 in the other, 1462 days apart.
TEST(SerialDates, ShowDatesOfBothDateSystems) {
  const ShownAs date{ShownAs::date};
  EXPECT_EQ(format_serial(45366, date, DateSystem::from1900), "15.03.2024");
  // The time of day is dropped, not rounded up to the next date.
  EXPECT_EQ(format_serial(45366.99, date, DateSystem::from1900), "15.03.2024");
  EXPECT_EQ(format_serial(1, date, DateSystem::from1900), "01.01.1900");
  // The 1900 system counts a 29 February 1900 that never existed, so 1 March is 61 although it was
  // the 60th day of that year.
  EXPECT_EQ(format_serial(61, date, DateSystem::from1900), "01.03.1900");
  EXPECT_EQ(format_serial(2958465, date, DateSystem::from1900), "31.12.9999");
  // One day past 31.12.9999 has no date, and neither does a negative serial.
  EXPECT_EQ(format_serial(2958466, date, DateSystem::from1900), std::nullopt);
  EXPECT_EQ(format_serial(-1, date, DateSystem::from1900), std::nullopt);
  EXPECT_EQ(format_serial(43904, date, DateSystem::from1904), "15.03.2024");
}

TEST(SerialDates, ShowTimesRoundedToTheSecond) {
  // 0.99998 of a day is 86398.27 seconds.
  EXPECT_EQ(format_serial(0.99998, {ShownAs::time, true}, DateSystem::from1900), "23:59:58");
  // 86399.91 seconds round up to a full day, which wraps to midnight.
  EXPECT_EQ(format_serial(0.999999, {ShownAs::time, true}, DateSystem::from1900), "00:00:00");
  EXPECT_EQ(format_serial(45366.5, {ShownAs::time}, DateSystem::from1900), "12:00");
  EXPECT_EQ(format_iso_date("2024-03-15T23:59:59", false), "15.03.2024");
  EXPECT_EQ(format_iso_date("07:05", true), "07:05:00");
  // Covers a month and an hour out of range, trailing text, the wrong field order and a one-digit
  // minute.
  for (const char *bad : {"", "2024-13-01", "2024-03-15x", "15.03.2024", "25:00", "12:3"})
    EXPECT_EQ(format_iso_date(bad, false), std::nullopt) << bad;
}

} // namespace
} // namespace kalvor::xlsx
