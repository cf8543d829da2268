/*
 * Writes moments as fixed-width UTC text with milliseconds, reads that text back and checks
 * calendar dates. Because the fields have fixed widths and run from year to millisecond, comparing
 * two such texts as strings also orders them in time. time_after relies on that and parses a text
 * only to add to it.
 */
#include "clock.hpp"

#include <cstdio>
#include <ctime>
#include <optional>

namespace kalvor::backend {

namespace {

using Milliseconds = std::chrono::sys_time<std::chrono::milliseconds>;

std::string iso_text(Milliseconds moment) {
  auto since_epoch = moment.time_since_epoch();
  std::time_t seconds = static_cast<std::time_t>(since_epoch.count() / 1000);
  int millis = static_cast<int>(since_epoch.count() % 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
  return text;
}

// The moment an iso_time text names; nothing when the text is not in that form.
std::optional<Milliseconds> parse_iso_time(std::string_view text) {
  using namespace std::chrono;
  // `length` starts at 0 because %n fills it only if everything before it matched, including the
  // final Z, which the count of 7 fields does not cover.
  int year, month, day, hour, minute, second, millis, length = 0;
  if (text.size() != 24 ||
      std::sscanf(std::string(text).c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3dZ%n", &year, &month, &day,
                  &hour, &minute, &second, &millis, &length) != 7 ||
      length != 24 || !is_calendar_date(text.substr(0, 10)) || hour > 23 || minute > 59 ||
      second > 59 || millis < 0)
    return std::nullopt;
  sys_days date = std::chrono::year(year) / month / day;
  return date + hours(hour) + minutes(minute) + seconds(second) + milliseconds(millis);
}

} // namespace

std::string iso_time(std::chrono::system_clock::time_point moment) {
  // floor drops the part below a millisecond: 24.1239 seconds become 24.123.
  return iso_text(std::chrono::floor<std::chrono::milliseconds>(moment));
}

std::string now_iso() { return iso_time(std::chrono::system_clock::now()); }

std::string time_after(std::string_view previous) {
  std::string now = now_iso();
  auto stored = parse_iso_time(previous);
  // If the previous text ends in 24.123Z and the clock still shows that or less, the result ends
  // in 24.124Z. A previous text that cannot be parsed is ignored and the clock's time is used.
  if (!stored || now > previous)
    return now;
  return iso_text(*stored + std::chrono::milliseconds(1));
}

bool is_calendar_date(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-')
    return false;
  // The digits are checked first, since number() subtracts '0' without looking.
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (text[i] < '0' || text[i] > '9')
      return false;
  auto number = [&](std::size_t from, std::size_t length) {
    int value = 0;
    for (std::size_t i = from; i < from + length; ++i)
      value = value * 10 + (text[i] - '0');
    return value;
  };
  std::chrono::year_month_day day{std::chrono::year(number(0, 4)),
                                  std::chrono::month(static_cast<unsigned>(number(5, 2))),
                                  std::chrono::day(static_cast<unsigned>(number(8, 2)))};
  // ok() knows month lengths and leap years: 2024-02-29 passes, 2026-02-29 does not.
  return day.ok();
}

} // namespace kalvor::backend
