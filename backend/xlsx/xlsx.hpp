#pragma once
// The Excel package library's whole interface. Everything else in this folder is private to it.

#include <boost/json.hpp>

#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kalvor::xlsx {

// A file or request that cannot be turned into what was asked. `status` is the HTTP status the
// backend answers with (400 broken input, 413 over a size limit, 415 unsupported format);
// what() is a Russian message for a person.
class XlsxError : public std::runtime_error {
public:
  XlsxError(int status, const std::string &message) : std::runtime_error(message), status(status) {}
  int status;
};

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
// Throws XlsxError(400) for a bad address or print area, or for a package it cannot read.
std::string make_protocol(std::string_view xlsx_bytes, const boost::json::object &cells_to_update,
                          std::string_view print_area);

// True when the bytes are an OLE2 compound file (the old binary .xls format).
bool is_legacy_xls(std::string_view bytes);

// Converts an .xls file to .xlsx with LibreOffice (`soffice`, run without a shell in a private
// temporary folder, killed after `time_limit`). Throws XlsxError(415) when the conversion fails.
std::string convert_xls_to_xlsx(std::string_view xls_bytes, const std::string &soffice,
                                std::chrono::seconds time_limit);

} // namespace kalvor::xlsx
