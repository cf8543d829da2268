#include "xlsx.hpp"

namespace kalvor::xlsx {

bool is_legacy_xls(std::string_view bytes) {
  return bytes.substr(0, 8) == std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
}

std::string convert_xls_to_xlsx(std::string_view, const std::string &, std::chrono::seconds) {
  throw XlsxError(415, "Формат .xls не поддерживается: сохраните файл как .xlsx");
}

} // namespace kalvor::xlsx
