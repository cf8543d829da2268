#pragma once
// Where a workbook's parts live: found through the package's relationships, never by assumed
// names, so that workbooks written by any program read the same.

#include "serial_dates.hpp"
#include "zip_archive.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kalvor::xlsx {

struct Relationship {
  std::string id;
  std::string type; // the last segment of the type URI: "worksheet", "styles", ...
  std::string part; // resolved entry name inside the zip ("xl/worksheets/sheet1.xml")
};

struct FirstSheet {
  std::string name; // as the workbook names it
  std::string part; // entry name of its worksheet part
  int index = 0;    // position among the workbook's sheets, as `localSheetId` counts
};

struct PackageLayout {
  std::string workbook_part;
  std::string workbook_rels_part;
  std::vector<Relationship> workbook_relationships;
  FirstSheet first_sheet;
  DateSystem date_system = DateSystem::from1900;

  // The part of the workbook's first relationship of this type, if any.
  std::optional<std::string> related_part(std::string_view type) const;
};

// Throws a broken_input XlsxError when the package has no workbook or the workbook has no
// worksheet.
PackageLayout read_layout(const ZipArchive &archive);

// The relationships part of `part` ("xl/_rels/workbook.xml.rels" for "xl/workbook.xml").
std::string relationships_part_of(const std::string &part);

} // namespace kalvor::xlsx
