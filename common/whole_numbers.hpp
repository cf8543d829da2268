#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kalvor::common {

// A number written in decimal digits only: no sign, no spaces, no other characters. Nothing when
// the text is empty, holds anything else or does not fit in 64 bits.
std::optional<std::int64_t> whole_number(std::string_view text);

// A record id as it comes in a path segment or a JSON string: a whole number above zero.
std::optional<std::int64_t> record_id(std::string_view text);

} // namespace kalvor::common
