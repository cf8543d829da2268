#pragma once
// Small packages built in memory for tests, and the fixtures' files.

#include "xlsx.hpp"

#include <map>
#include <ostream>
#include <string>
#include <string_view>

namespace kalvor::xlsx {

// Lets a failed expectation show the kind by name.
inline void PrintTo(XlsxErrorKind kind, std::ostream *out) { *out << to_string(kind); }

} // namespace kalvor::xlsx

namespace kalvor::xlsx::testing {

// A zip of these entries (name -> content), deflated.
std::string make_zip(const std::map<std::string, std::string> &entries);

// The smallest workbook with one sheet whose `sheetData` (and whatever follows it) is
// `sheet_body`; `extra` entries are added to or replace the standard ones ("xl/styles.xml").
std::string make_workbook(std::string_view sheet_body,
                          const std::map<std::string, std::string> &extra = {});

// Entries of a package, for looking into what was written.
std::map<std::string, std::string> unzip(std::string_view package);

std::string read_file(const std::string &path);
std::string fixture_path(std::string_view file_name);

} // namespace kalvor::xlsx::testing
