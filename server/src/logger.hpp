#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace kalvor {

// "YYYY/MM/DD hh:mm:ss message\n": the form of every line the program logs.
std::string format_log_line(const std::tm &local_time, std::string_view message);

// Writes one line to standard error through the process-wide logger; whole lines never mix.
void log_line(std::string_view message);

} // namespace kalvor
