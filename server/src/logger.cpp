/*
 * Formats a message with the local time and writes it to standard error, one line at a time.
 */
#include "logger.hpp"

#include "platform.hpp"

#include <cstdio>
#include <mutex>

namespace kalvor {

std::string format_log_line(const std::tm &t, std::string_view message) {
  char stamp[64];
  // tm_year counts from 1900 and tm_mon from 0.
  std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d %02d:%02d:%02d ", t.tm_year + 1900,
                t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  std::string line = stamp;
  line.append(message);
  line += '\n';
  return line;
}

void log_line(std::string_view message) {
  static std::mutex mutex;
  const std::string line = format_log_line(platform::local_time_now(), message);
  // The line is built beforehand, so the lock covers just the write.
  const std::lock_guard lock(mutex);
  platform::write_to_standard_error(line.data(), line.size());
}

} // namespace kalvor
