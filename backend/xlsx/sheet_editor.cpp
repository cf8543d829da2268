/*
 * Edits a worksheet's XML tree in place, so that whatever is not touched stays as the template had
 * it. The editor first indexes rows and cells by position; writes then find nodes through these
 * indexes, or create them in sheet order and add them. A cell is emptied before it gets a new
 * value, which is also when a shared formula is handed on to the rest of its group. Array formulas
 * must be released before `drop_formula_results` runs, since their results would otherwise be
 * gone. The dimension is updated from the cells written so far, so it comes after the last write.
 */
#include "sheet_editor.hpp"

#include "excel_text.hpp"
#include "formula_shift.hpp"
#include "sheet_positions.hpp"
#include "xlsx.hpp"
#include "xml_part.hpp"

#include <algorithm>
#include <charconv>

namespace kalvor::xlsx {
namespace {

// Compares the name without its namespace prefix and passes over whitespace text and comments,
// which indented sheets have between elements.
bool is_element(pugi::xml_node node, std::string_view local) {
  return node.type() == pugi::node_element && local_name(node) == local;
}

// XML booleans have both spellings. A missing attribute reads as an empty string and so counts as
// false.
bool is_true(pugi::xml_attribute attribute) {
  const std::string_view value = attribute.value();
  return value == "1" || value == "true";
}

// Integers are written exactly, without a detour through double. For doubles `to_chars` gives the
// shortest text that reads back as the same number, whatever the locale: 42.125 stays "42.125".
// The value must be a number.
std::string number_text(const boost::json::value &value) {
  if (value.is_int64())
    return std::to_string(value.get_int64());
  if (value.is_uint64())
    return std::to_string(value.get_uint64());
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value.get_double());
  return std::string(buffer, result.ptr);
}

bool has_outer_space(std::string_view text) {
  const auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  return !text.empty() && (is_space(text.front()) || is_space(text.back()));
}

// An array formula's results fill its whole range, but only its first cell holds the formula.
std::vector<CellRange> array_formula_ranges(pugi::xml_node sheet_data) {
  std::vector<CellRange> ranges;
  for (pugi::xml_node row : sheet_data.children())
    for (pugi::xml_node cell : row.children()) {
      // For anything but a cell the formula is a null node, whose `t` reads as empty, so the check
      // below skips it.
      const pugi::xml_node formula =
          is_element(cell, "c") ? child_named(cell, "f") : pugi::xml_node();
      if (std::string_view(formula.attribute("t").value()) != "array")
        continue;
      if (const auto range = parse_range(formula.attribute("ref").value(), {.any_case = true}))
        ranges.push_back(*range);
    }
  return ranges;
}

// Both corners belong to the range.
bool inside(const CellRange &range, CellRef cell) {
  return cell.row >= range.first.row && cell.row <= range.last.row &&
         cell.column >= range.first.column && cell.column <= range.last.column;
}

bool inside_any(const std::vector<CellRange> &ranges, CellRef cell) {
  for (const CellRange &range : ranges)
    if (inside(range, cell))
      return true;
  return false;
}

} // namespace

// Builds the indexes that all later calls rely on and makes implied positions explicit in the
// tree. The editor holds handles into the document, not copies, so the document must outlive it.
SheetEditor::SheetEditor(pugi::xml_node worksheet) : worksheet_(worksheet) {
  if (local_name(worksheet) != "worksheet")
    throw XlsxError(XlsxErrorKind::broken_input,
                    "Файл Excel повреждён: первый лист не является листом с ячейками");
  // New elements need the sheet's own prefix, as in "x:row", to belong to the same namespace as
  // those already there.
  const std::string prefix(prefix_of(worksheet));
  names_ = {prefix + "row", prefix + "c", prefix + "v", prefix + "is", prefix + "t"};
  sheet_data_ = child_named(worksheet, "sheetData");
  if (!sheet_data_)
    throw XlsxError(XlsxErrorKind::broken_input,
                    "Файл Excel повреждён: у первого листа нет данных ячеек");

  // Every row and cell gets an explicit position, so that inserting one never shifts the
  // implied positions of those after it.
  int row_number = 0;
  for (pugi::xml_node row : sheet_data_.children()) {
    if (!is_element(row, "row"))
      continue;
    // The previous number is passed along because a row without `r` follows the row before it.
    row_number = row_position(row, row_number);
    if (!row.attribute("r"))
      row.append_attribute("r").set_value(row_number);
    // If a number occurs twice, the first row stays in the index; the same holds for cells below.
    rows_.try_emplace(row_number, row);
    int column = 0;
    for (pugi::xml_node cell : row.children()) {
      if (!is_element(cell, "c"))
        continue;
      const CellRef position = cell_position(cell, row_number, column);
      column = position.column;
      if (!cell.attribute("r"))
        cell.append_attribute("r").set_value(format_cell(position).c_str());
      cells_.try_emplace({position.row, position.column}, cell);
      // Recorded once, at loading. Later writes that remove formulas do not reset it.
      has_formulas_ = has_formulas_ || child_named(cell, "f");
    }
  }

  // Columns without a style are left out, so that a new cell there simply gets none.
  for (pugi::xml_node column : child_named(worksheet, "cols").children())
    if (is_element(column, "col") && column.attribute("style"))
      column_styles_.push_back({column.attribute("min").as_int(), column.attribute("max").as_int(),
                                column.attribute("style").value()});
}

pugi::xml_node SheetEditor::find_row(int row) const {
  const auto found = rows_.find(row);
  return found == rows_.end() ? pugi::xml_node() : found->second;
}

// Call only for a row that does not exist yet. It goes before the first row with a higher number:
// with rows 2 and 5, a new row 4 goes before 5 and a new row 7 at the end.
pugi::xml_node SheetEditor::make_row(int row) {
  const auto next = rows_.upper_bound(row);
  pugi::xml_node created = next == rows_.end()
                               ? sheet_data_.append_child(names_.row.c_str())
                               : sheet_data_.insert_child_before(names_.row.c_str(), next->second);
  created.append_attribute("r").set_value(row);
  rows_.emplace(row, created);
  return created;
}

pugi::xml_node SheetEditor::find_cell(CellRef at) const {
  const auto found = cells_.find({at.row, at.column});
  return found == cells_.end() ? pugi::xml_node() : found->second;
}

pugi::xml_node SheetEditor::make_cell(pugi::xml_node row, CellRef at) {
  // The index is ordered by row, then column, so the next cell may belong to a later row; the
  // parent check below rules that out. In a row with B2 and D2, C2 goes before D2, while for E2
  // the next cell is in another row and does not count.
  const auto after = cells_.upper_bound({at.row, at.column});
  pugi::xml_node next =
      after != cells_.end() && after->second.parent() == row ? after->second : pugi::xml_node();
  if (!next) // cells come before a row's extensions
    next = child_named(row, "extLst");
  const std::string style = style_for_new_cell(row, at.column);
  pugi::xml_node cell =
      next ? row.insert_child_before(names_.c.c_str(), next) : row.append_child(names_.c.c_str());
  cell.append_attribute("r").set_value(format_cell(at).c_str());
  if (!style.empty())
    cell.append_attribute("s").set_value(style.c_str());
  // Without this a later write to the same address would create a second cell.
  cells_.emplace(std::pair{at.row, at.column}, cell);
  // The row's span hint no longer covers its cells; it is optional, so it goes.
  row.remove_attribute("spans");
  return cell;
}

// Excel gives a cell typed into an empty place the row's format when the row has one, else the
// column's.
std::string SheetEditor::style_for_new_cell(pugi::xml_node row, int column) const {
  if (is_true(row.attribute("customFormat")) && row.attribute("s"))
    return row.attribute("s").value();
  for (const ColumnStyle &styled : column_styles_)
    if (column >= styled.first && column <= styled.last)
      return styled.style == "0" ? "" : styled.style;
  return "";
}

// Leaves the cell with its address and style. Formula, values and the attributes that describe
// them go.
void SheetEditor::clear_content(pugi::xml_node cell, CellRef at) {
  if (pugi::xml_node formula = child_named(cell, "f")) {
    // Of a shared group only the cell with `ref` holds the text, so it must be passed on before
    // the formula is removed.
    if (std::string_view(formula.attribute("t").value()) == "shared" && formula.attribute("ref"))
      pass_on_shared_formula(formula, at);
    cell.remove_child(formula);
  }
  while (pugi::xml_node value = child_named(cell, "v"))
    cell.remove_child(value);
  while (pugi::xml_node text = child_named(cell, "is"))
    cell.remove_child(text);
  // A leftover `t="s"` would make a newly written number read as an index into the shared strings.
  for (const char *attribute : {"t", "vm", "cm"})
    cell.remove_attribute(attribute);
}

// Only a shared formula's first cell holds its text; the other cells of the group would lose
// their formulas with it, so each of them is given its own copy, moved to its place.
void SheetEditor::pass_on_shared_formula(pugi::xml_node master_formula, CellRef master) {
  const std::string group = master_formula.attribute("si").value();
  const std::string text = master_formula.text().get();
  for (const auto &[position, cell] : cells_) {
    pugi::xml_node formula = child_named(cell, "f");
    // Leaves out the master itself, which the caller removes next, and the cells of other groups.
    if (!formula || formula == master_formula ||
        std::string_view(formula.attribute("t").value()) != "shared" ||
        group != formula.attribute("si").value())
      continue;
    // Without these attributes the formula is an ordinary one that no longer looks for a master.
    for (const char *attribute : {"t", "si", "ref"})
      formula.remove_attribute(attribute);
    const auto [row, column] = position;
    // With "A1*2" in B1, the cell B3 is 2 rows down and 0 columns across and gets "A3*2".
    formula.text().set(shift_formula(text, row - master.row, column - master.column).c_str());
  }
}

// Expects a cell already emptied by `clear_content` or newly made, because it adds attributes
// without looking for old ones. Null must not come here; `write` deals with it.
void SheetEditor::set_value(pugi::xml_node cell, const boost::json::value &value) {
  if (value.is_string()) {
    // The text is stored in the cell itself, so the workbook's shared strings need no change.
    cell.append_attribute("t").set_value("inlineStr");
    pugi::xml_node text = cell.prepend_child(names_.is_.c_str()).append_child(names_.t.c_str());
    const std::string_view sent = value.get_string();
    if (has_outer_space(sent))
      text.append_attribute("xml:space").set_value("preserve");
    text.text().set(encode_excel_escapes(sent).c_str());
    return;
  }
  // Put first, ahead of whatever children the cell has kept. A number needs no `t`, since that is
  // a cell's default type.
  pugi::xml_node stored = cell.prepend_child(names_.v.c_str());
  if (value.is_bool()) {
    cell.append_attribute("t").set_value("b");
    stored.text().set(value.get_bool() ? "1" : "0");
  } else {
    stored.text().set(number_text(value).c_str());
  }
}

// Removes each array formula whose range takes in one of `cells` and turns its results into plain
// values. Must run while the results are still in the sheet.
void SheetEditor::release_array_formulas_at(const std::vector<CellRef> &cells) {
  for (auto [position, cell] : cells_) {
    pugi::xml_node formula = child_named(cell, "f");
    if (std::string_view(formula.attribute("t").value()) != "array")
      continue;
    const CellRef at{position.first, position.second};
    // If the range can't be read, the formula counts as covering its own cell alone.
    const CellRange range = parse_range(formula.attribute("ref").value(), {.any_case = true})
                                .value_or(CellRange{at, at});
    if (std::none_of(cells.begin(), cells.end(), [&](CellRef c) { return inside(range, c); }))
      continue;
    cell.remove_child(formula);
    cell.remove_attribute("cm"); // the formula's array metadata
    keep_results_as_values(range);
  }
}

// A result is stored as a value already, except a text result ("str"), which only a formula
// cell may hold: it becomes the cell's own text.
void SheetEditor::keep_results_as_values(const CellRange &range) {
  // Goes through the index row by row, from the range's first corner to its last row. Cells to the
  // left or right of the range come up in between and are skipped by column.
  for (auto it = cells_.lower_bound({range.first.row, range.first.column});
       it != cells_.end() && it->first.first <= range.last.row; ++it) {
    const auto [row, column] = it->first;
    pugi::xml_node cell = it->second;
    if (column < range.first.column || column > range.last.column ||
        std::string_view(cell.attribute("t").value()) != "str")
      continue;
    // Copied before the cell is emptied, and decoded because `set_value` encodes again; otherwise
    // an escape would be escaped twice.
    const std::string text = decode_excel_escapes(child_named(cell, "v").text().get());
    clear_content(cell, {row, column});
    set_value(cell, boost::json::string(text));
  }
}

// Null empties an existing cell and creates nothing where there is none; it does not count towards
// the dimension either. For other values the row is made first if missing, then the cell.
void SheetEditor::write(CellRef at, const boost::json::value &value) {
  if (value.is_null()) {
    if (pugi::xml_node cell = find_cell(at))
      clear_content(cell, at);
    return;
  }
  pugi::xml_node cell = find_cell(at);
  if (cell) {
    clear_content(cell, at);
  } else {
    pugi::xml_node row = find_row(at.row);
    cell = make_cell(row ? row : make_row(at.row), at);
  }
  set_value(cell, value);
  record_written(at);
}

// Keeps the smallest rectangle around the cells written: after B5 and then F2 it is B2:F5.
void SheetEditor::record_written(CellRef cell) {
  if (!written_) {
    written_ = CellRange{cell, cell};
    return;
  }
  written_->first = {std::min(written_->first.row, cell.row),
                     std::min(written_->first.column, cell.column)};
  written_->last = {std::max(written_->last.row, cell.row),
                    std::max(written_->last.column, cell.column)};
}

void SheetEditor::update_dimension() {
  pugi::xml_node dimension = child_named(worksheet_, "dimension");
  // The element is optional, so it is not added to a sheet without one.
  if (!written_ || !dimension)
    return;
  // The dimension only grows: B2:D3 with cells from A1 to F7 written becomes A1:F7.
  CellRange used = *written_;
  if (const auto recorded = parse_range(dimension.attribute("ref").value(), {.any_case = true})) {
    used.first = {std::min(used.first.row, recorded->first.row),
                  std::min(used.first.column, recorded->first.column)};
    used.last = {std::max(used.last.row, recorded->last.row),
                 std::max(used.last.column, recorded->last.column)};
  }
  const std::string ref = used.first == used.last
                              ? format_cell(used.first)
                              : format_cell(used.first) + ":" + format_cell(used.last);
  dimension.attribute("ref") ? dimension.attribute("ref").set_value(ref.c_str())
                             : dimension.append_attribute("ref").set_value(ref.c_str());
}

// Removes stored results but keeps the formulas, and tells whether there were any. It works out
// positions without an editor and adds no addresses, so it also serves the sheets that take no
// values.
bool drop_formula_results(pugi::xml_node worksheet) {
  const pugi::xml_node sheet_data = child_named(worksheet, "sheetData");
  // Collected beforehand, because cells covered by an array formula hold results with no formula
  // of their own to show it.
  const std::vector<CellRange> arrays = array_formula_ranges(sheet_data);
  bool any = false;
  int row_number = 0;
  for (pugi::xml_node row : sheet_data.children()) {
    if (!is_element(row, "row"))
      continue;
    row_number = row_position(row, row_number);
    int column = 0;
    for (pugi::xml_node cell : row.children()) {
      if (!is_element(cell, "c"))
        continue;
      const CellRef position = cell_position(cell, row_number, column);
      column = position.column;
      const bool has_formula = child_named(cell, "f");
      if (!has_formula && !inside_any(arrays, position))
        continue;
      any = any || has_formula;
      while (pugi::xml_node value = child_named(cell, "v"))
        cell.remove_child(value);
      // The type described the removed result: "str" or "b" has no meaning without one.
      cell.remove_attribute("t");
    }
  }
  return any;
}

// Looks through the tags without building a tree, so that sheets without formulas need not be
// parsed at all.
bool text_has_formulas(std::string_view xml) {
  for (std::size_t at = xml.find('<'); at != std::string_view::npos; at = xml.find('<', at + 1)) {
    std::size_t end = at + 1;
    // A closing tag stops at once at its "/", which leaves an empty name that matches nothing.
    while (end < xml.size() && xml[end] != ' ' && xml[end] != '>' && xml[end] != '/' &&
           xml[end] != '\t' && xml[end] != '\n' && xml[end] != '\r')
      ++end;
    std::string_view name = xml.substr(at + 1, end - at - 1);
    // Drops a prefix, so "x:f" counts as "f". The whole name is compared, so a tag like "formula"
    // does not count.
    if (const auto colon = name.find(':'); colon != std::string_view::npos)
      name.remove_prefix(colon + 1);
    if (name == "f")
      return true;
  }
  return false;
}

} // namespace kalvor::xlsx
