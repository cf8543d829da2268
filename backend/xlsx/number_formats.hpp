#pragma once
// What a cell's number format makes of a number: the number itself, a date, or a time of day.

#include <string_view>

namespace kalvor::xlsx {

struct ShownAs {
  enum Kind { number, date, time };
  Kind kind = number;
  bool seconds = false;       // a time shows seconds
  bool elapsed_hours = false; // "[h]": hours keep counting past a day
  friend bool operator==(const ShownAs &, const ShownAs &) = default;
};

// A format code as written in styles.xml ("dd.mm.yyyy", "0.0\" mm\"", "[$-409]h:mm").
ShownAs classify_format_code(std::string_view code);

// One of the formats Excel numbers without storing their codes; false when `id` is not one.
bool builtin_format(int id, ShownAs &shown);

} // namespace kalvor::xlsx
