#pragma once

#include <cstdint>
#include <string_view>

namespace kalvor {

enum class IntError { none, syntax, range };

struct IntParse {
  std::int64_t value = 0;
  IntError error = IntError::none;
};

// Reads a signed 64-bit integer whose base follows its prefix: 0x/0X hexadecimal, 0o/0O or a bare
// leading 0 octal, 0b/0B binary, otherwise decimal. An optional sign comes first, and underscores
// may separate digits (or follow the base prefix).
IntParse parse_prefixed_int(std::string_view text);

// Reads a plain decimal signed 64-bit integer with an optional sign and no underscores.
IntParse parse_decimal_int(std::string_view text);

} // namespace kalvor
