#pragma once
// How each cell style of a workbook shows numbers, from its styles part.

#include "number_formats.hpp"
#include "zip_archive.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kalvor::xlsx {

class CellFormats {
public:
  // No styles part means every cell shows numbers as numbers.
  CellFormats(const ZipArchive &archive, const std::optional<std::string> &styles_part);

  // For the `s` attribute of a cell; unknown indexes show numbers as numbers, as Excel's
  // default style would.
  ShownAs shown_as(std::size_t style_index) const;

private:
  std::vector<ShownAs> by_style_;
};

} // namespace kalvor::xlsx
