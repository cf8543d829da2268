#pragma once
// Edits of the workbook-wide parts that a protocol needs: the first sheet's print area, the
// request to recalculate on opening, and taking the calculation chain out of the package.

#include "cell_address.hpp"

#include <pugixml.hpp>

#include <string>

namespace kalvor::xlsx {

// Sets (or replaces) the print area of the sheet at `sheet_index` in workbook.xml.
void set_print_area(pugi::xml_node workbook, int sheet_index, const std::string &sheet_name,
                    const CellRange &area);

// Makes Excel recalculate every formula when the file is opened.
void request_full_calculation(pugi::xml_node workbook);

// Removes from a relationships part every relationship of the type ending in `/type`.
void remove_relationships_of_type(pugi::xml_node relationships, std::string_view type);

// Removes the content-type override of a part ("xl/calcChain.xml").
void remove_content_type_override(pugi::xml_node types, const std::string &part);

} // namespace kalvor::xlsx
