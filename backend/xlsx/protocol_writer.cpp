#include "xlsx.hpp"

namespace kalvor::xlsx {

std::string make_protocol(std::string_view, const boost::json::object &, std::string_view) {
  throw XlsxError(501, "Формирование протокола ещё не реализовано");
}

} // namespace kalvor::xlsx
