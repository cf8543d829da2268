#include "xlsx.hpp"

// Placeholder until the package reader and writer land: everything reports "not supported".
namespace kalvor::xlsx {

TemplateCells read_template(std::string_view) { return {}; }

std::string make_protocol(std::string_view, const boost::json::object&, std::string_view) {
  throw XlsxError(501, "Формирование протокола ещё не реализовано");
}

bool is_legacy_xls(std::string_view bytes) {
  return bytes.substr(0, 8) == std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
}

std::string convert_xls_to_xlsx(std::string_view, const std::string&, std::chrono::seconds) {
  throw XlsxError(415, "Формат .xls не поддерживается: сохраните файл как .xlsx");
}

} // namespace kalvor::xlsx
