/*
 * Turns Excel date serials and ISO 8601 cell texts into display strings. A serial is first rounded
 * to whole seconds, then split into a day number and a time of day, so the later steps work on
 * integers. The day number becomes a calendar date by the rules of the workbook's date system. ISO
 * texts need no such arithmetic: their digits are checked and put in display order.
 */
#include "serial_dates.hpp"

#include <cmath>
#include <cstdio>

namespace kalvor::xlsx {
namespace {

constexpr long long kSecondsPerDay = 86400;
constexpr double kLastSerial1900 = 2958465; // 31.12.9999

struct CivilDate {
  long long year;
  unsigned month;
  unsigned day;
};

// Days since 1970-01-01 to a proleptic Gregorian date (H. Hinnant's algorithm).
CivilDate civil_from_days(long long days) {
  // Moves the origin to 0000-03-01, so that a leap day comes last in its year. Day 0 gives era 4,
  // day of era 135080, year of era 369 and day of year 306; that is shifted month 10, so 1 January
  // of 369 + 1600 + 1 = 1970.
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned day_of_era = static_cast<unsigned>(days - era * 146097);
  const unsigned year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const unsigned day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const unsigned shifted_month = (5 * day_of_year + 2) / 153;
  const unsigned day = day_of_year - (153 * shifted_month + 2) / 5 + 1;
  const unsigned month = shifted_month < 10 ? shifted_month + 3 : shifted_month - 9;
  return {static_cast<long long>(year_of_era) + era * 400 + (month <= 2), month, day};
}

// Pads to at least two digits; elapsed hours above 99 keep all of theirs.
std::string two_digits_joined(std::initializer_list<long long> parts, char separator) {
  std::string out;
  char buffer[24];
  for (long long part : parts) {
    if (!out.empty())
      out += separator;
    std::snprintf(buffer, sizeof buffer, "%02lld", part);
    out += buffer;
  }
  return out;
}

std::string format_date(const CivilDate &date) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02u.%02u.%04lld", date.day, date.month, date.year);
  return buffer;
}

// Excel counts 1900 as a leap year, so its serial 60 is a 29 February that never was, and the
// serials before it are one day off from the calendar.
std::string format_day_1900(long long day) {
  constexpr long long k18991230 = -25569; // days from 1970-01-01
  if (day == 0)
    return "00.01.1900";
  if (day == 60)
    return "29.02.1900";
  // Serial 59 gives -25569 + 59 + 1 = -25509, 28.02.1900, and serial 61 gives -25508, 01.03.1900:
  // neighbouring real days on either side of the invented one.
  return format_date(civil_from_days(k18991230 + day + (day < 60 ? 1 : 0)));
}

std::string format_day(long long day, DateSystem system) {
  constexpr long long k19040101 = -24107;
  return system == DateSystem::from1900 ? format_day_1900(day)
                                        : format_date(civil_from_days(k19040101 + day));
}

std::string format_time(long long hours, long long minutes, long long seconds, bool show_seconds) {
  return show_seconds ? two_digits_joined({hours, minutes, seconds}, ':')
                      : two_digits_joined({hours, minutes}, ':');
}

// `value` is meaningful only when the result is true; a failure may leave it untouched or partly
// built.
bool parse_digits(std::string_view text, std::size_t at, std::size_t count, int &value) {
  if (text.size() < at + count)
    return false;
  value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9')
      return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

} // namespace

std::optional<std::string> format_serial(double serial, ShownAs shown, DateSystem system) {
  // Day zero of the 1904 system falls 1462 days later (25569 - 24107), so the same last date has a
  // serial smaller by that much.
  const double last = system == DateSystem::from1900 ? kLastSerial1900 : kLastSerial1900 - 1462;
  // The negated comparison refuses NaN along with negatives. The bound is `last + 1` because the
  // last day still has times after midnight.
  if (!(serial >= 0) || serial >= last + 1)
    return std::nullopt;
  // Rounding before the split lets a carry reach the day: 0.999999 is 86399.91 seconds, becomes
  // 86400 and shows as 00:00 of the next day.
  const long long total_seconds = std::llround(serial * kSecondsPerDay);
  const long long day = total_seconds / kSecondsPerDay;
  if (shown.kind == ShownAs::date)
    return format_day(day, system);
  const long long of_day = total_seconds % kSecondsPerDay;
  // Serial 1.25 is 108000 seconds: 30 elapsed hours, but 6 as a time of day.
  const long long hours = shown.elapsed_hours ? total_seconds / 3600 : of_day / 3600;
  return format_time(hours, of_day / 60 % 60, of_day % 60, shown.seconds);
}

std::optional<std::string> format_iso_date(std::string_view text, bool seconds) {
  int year, month, day;
  // "2024-05-07T10:30" gives "07.05.2024"; the time after "T" is not shown. A text that fails here
  // is still tried as a bare time.
  if (parse_digits(text, 0, 4, year) && text.size() >= 10 && text[4] == '-' && text[7] == '-' &&
      parse_digits(text, 5, 2, month) && parse_digits(text, 8, 2, day) && month >= 1 &&
      month <= 12 && day >= 1 && day <= 31 && (text.size() == 10 || text[10] == 'T')) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d.%02d.%04d", day, month, year);
    return buffer;
  }
  int hours, minutes, secs = 0;
  if (parse_digits(text, 0, 2, hours) && text.size() >= 5 && text[2] == ':' &&
      parse_digits(text, 3, 2, minutes) && hours < 24 && minutes < 60) {
    if (text.size() >= 8 && text[5] == ':' && !parse_digits(text, 6, 2, secs))
      return std::nullopt;
    return format_time(hours, minutes, secs, seconds);
  }
  return std::nullopt;
}

} // namespace kalvor::xlsx
