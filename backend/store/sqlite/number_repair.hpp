#pragma once
// Mends records stored before numbers were checked: an infinity (or NaN) read from a request was
// written as the bare word Infinity or NaN inside JSON texts and as an infinite REAL in "order",
// and every answer holding one failed.

#include "store/database.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace kalvor::backend {

// The text with every bare Infinity, -Infinity and NaN outside strings replaced by null, or
// nothing when it has none.
std::optional<std::string> non_finite_as_null(std::string_view json_text);

// Rewrites the affected JSON columns; a template's infinite order puts it last in its group.
void repair_non_finite_numbers(Database &db);

} // namespace kalvor::backend
