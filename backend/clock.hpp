#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace kalvor::backend {

// "2026-12-21T09:22:24.123Z"
std::string iso_time(std::chrono::system_clock::time_point moment);
std::string now_iso();
// A record's next change time: now, or 1 ms after `previous` when the clock has not moved past
// it (set back, or two changes within one millisecond), so that the time keeps growing.
std::string time_after(std::string_view previous);

// A real calendar day written YYYY-MM-DD.
bool is_calendar_date(std::string_view text);

} // namespace kalvor::backend
