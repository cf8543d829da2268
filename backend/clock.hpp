#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace kalvor::backend {

// "2026-12-21T09:22:24.123Z"
std::string iso_time(std::chrono::system_clock::time_point moment);
std::string now_iso();

// A real calendar day written YYYY-MM-DD.
bool is_calendar_date(std::string_view text);

} // namespace kalvor::backend
