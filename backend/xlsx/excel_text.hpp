#pragma once
// Excel stores characters that XML cannot carry (control characters, a lone carriage return) as
// "_xHHHH_" escapes inside texts; a literal "_xHHHH_" is itself escaped as "_x005F_xHHHH_".

#include <string>
#include <string_view>

namespace kalvor::xlsx {

std::string decode_excel_escapes(std::string_view stored);
std::string encode_excel_escapes(std::string_view text);

} // namespace kalvor::xlsx
