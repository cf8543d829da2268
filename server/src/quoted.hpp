#pragma once

#include <string>
#include <string_view>

namespace kalvor {

// Puts text in double quotes the way error messages show user input: quotes and backslashes are
// escaped, control characters become \n, \t, \xNN and the like, bytes that are not valid UTF-8
// become \xNN, and printable characters (non-ASCII ones included) stay as they are.
std::string quote_text(std::string_view text);

} // namespace kalvor
