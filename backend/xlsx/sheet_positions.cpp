/*
 * Works out where a row or cell stands in the grid, from its `r` attribute if it has one and
 * otherwise from the position before it. The functions keep no state, so the caller passes in the
 * last position. Starting from 0 makes a first row or cell without `r` number 1.
 */
#include "sheet_positions.hpp"

#include "xlsx.hpp"

#include <charconv>
#include <string>

namespace kalvor::xlsx {

int row_position(pugi::xml_node row, int previous_row) {
  const pugi::xml_attribute attribute = row.attribute("r");
  if (!attribute) {
    if (previous_row >= kMaxRow)
      throw XlsxError(XlsxErrorKind::broken_input,
                      "Файл Excel повреждён: строка за пределами листа");
    return previous_row + 1;
  }
  const std::string_view text = attribute.value();
  int number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // Parsing has to reach the end of the text, or `12x` would pass as 12; an empty attribute or an
  // overflowing number sets `error`.
  if (error != std::errc() || end != text.data() + text.size() || number < 1 || number > kMaxRow)
    throw XlsxError(XlsxErrorKind::broken_input,
                    "Файл Excel повреждён: некорректный номер строки «" + std::string(text) + "»");
  return number;
}

CellRef cell_position(pugi::xml_node cell, int row, int previous_column) {
  const pugi::xml_attribute attribute = cell.attribute("r");
  if (!attribute) {
    if (previous_column >= kMaxColumn)
      throw XlsxError(XlsxErrorKind::broken_input,
                      "Файл Excel повреждён: ячейка за пределами листа");
    return {row, previous_column + 1};
  }
  // A written address is returned whole, so `row` counts only for a cell without one.
  const auto position = parse_cell(attribute.value(), {.any_case = true});
  if (!position)
    throw XlsxError(XlsxErrorKind::broken_input,
                    "Файл Excel повреждён: некорректный адрес ячейки «" +
                        std::string(attribute.value()) + "»");
  return *position;
}

} // namespace kalvor::xlsx
