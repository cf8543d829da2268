#pragma once
// Positions of rows and cells in a worksheet's sheetData. Their `r` attributes are optional: a
// row without one follows the previous row, a cell without one the previous cell.

#include "cell_address.hpp"

#include <pugixml.hpp>

namespace kalvor::xlsx {

// Throws a broken_input XlsxError for a position that is malformed or outside the grid.
int row_position(pugi::xml_node row, int previous_row);
CellRef cell_position(pugi::xml_node cell, int row, int previous_column);

} // namespace kalvor::xlsx
