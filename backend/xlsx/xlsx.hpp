#pragma once
// The Excel package library's whole interface. Everything else in this folder is private to it.

#include <boost/json.hpp>

#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kalvor::xlsx {

// Why a file or request cannot be turned into what was asked; callers choose their answer by it.
enum class XlsxErrorKind {
  broken_input,       // a damaged or hostile package, or cell values and areas that are malformed
  too_large,          // over one of the size limits, before or after unpacking
  unsupported_format, // not an .xlsx package, or an .xls file this installation cannot convert
};

// what() is a Russian message for a person.
class XlsxError : public std::runtime_error {
public:
  XlsxError(XlsxErrorKind kind, const std::string &message)
      : std::runtime_error(message), kind(kind) {}
  XlsxErrorKind kind;
};

// The kind's name as written above, for tools and test messages.
constexpr std::string_view to_string(XlsxErrorKind kind) {
  switch (kind) {
  case XlsxErrorKind::broken_input:
    return "broken_input";
  case XlsxErrorKind::too_large:
    return "too_large";
  case XlsxErrorKind::unsupported_format:
    return "unsupported_format";
  }
  return "unknown";
}

// The first sheet of a template: `cells` maps addresses ("A1") to a number, text or boolean in the
// file's row and column order; `merged` lists {"from": "A1", "to": "C2"} objects.
struct TemplateCells {
  boost::json::object cells;
  boost::json::array merged;
};

// Reads an .xlsx package. Throws XlsxError for anything that is not a readable workbook.
TemplateCells read_template(std::string_view xlsx_bytes);

// Writes `cells_to_update` (address -> number, string, bool or null) into the first sheet of a copy
// of `xlsx_bytes` and sets its print area when `print_area` is not empty. Returns the new package.
// Throws a broken_input XlsxError for a bad address or print area, or for a package it cannot read.
std::string make_protocol(std::string_view xlsx_bytes, const boost::json::object &cells_to_update,
                          std::string_view print_area);

// True when the bytes are an OLE2 compound file (the old binary .xls format).
bool is_legacy_xls(std::string_view bytes);

// Converts an .xls file to .xlsx with LibreOffice (`soffice`, run without a shell in a private
// temporary folder, killed after `time_limit`). Throws an unsupported_format
// XlsxError when the conversion fails, too_large when its input or result is over the limit.
std::string convert_xls_to_xlsx(std::string_view xls_bytes, const std::string &soffice,
                                std::chrono::seconds time_limit);

} // namespace kalvor::xlsx
