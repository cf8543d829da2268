#pragma once
// Excel's date serials (days since the epoch of the workbook's date system, the time of day as
// the fraction) and the `d` cell type's ISO 8601 texts, shown as the browser expects them.

#include "number_formats.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace kalvor::xlsx {

enum class DateSystem { from1900, from1904 };

// "DD.MM.YYYY", "HH:MM" or "HH:MM:SS" as `shown` asks; nothing for a serial no date can have
// (negative, or past 31.12.9999), which then stays a number.
std::optional<std::string> format_serial(double serial, ShownAs shown, DateSystem system);

// A `d` cell: a date (or date-time) gives "DD.MM.YYYY", a bare time "HH:MM" or "HH:MM:SS".
// Nothing when the text is not ISO 8601.
std::optional<std::string> format_iso_date(std::string_view text, bool seconds);

} // namespace kalvor::xlsx
