#pragma once
// Writes values into a worksheet part parsed for editing, as Excel itself would store them:
// rows and cells stay in order, a new cell takes its row's or column's style, an overwritten
// formula is gone, a shared formula's other cells keep theirs and an array formula's other
// cells keep their results.

#include "cell_address.hpp"

#include <boost/json/value.hpp>
#include <pugixml.hpp>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kalvor::xlsx {

class SheetEditor {
public:
  // Throws a broken_input XlsxError when the part is not a worksheet or its positions are
  // malformed.
  explicit SheetEditor(pugi::xml_node worksheet);

  bool has_formulas() const { return has_formulas_; }

  // A number, string or boolean becomes the cell's value; null empties the cell, keeping its style.
  void write(CellRef cell, const boost::json::value &value);

  // Removes every array formula whose range takes in one of `cells`, before values are written
  // there: programs computing the file again would put the formula's results over them, and only
  // the first cell of the range holds the formula. The range's cells keep the results that the
  // file holds, as plain values.
  void release_array_formulas_at(const std::vector<CellRef> &cells);

  // Grows the sheet's recorded used range to take in every written cell.
  void update_dimension();

private:
  struct ColumnStyle {
    int first, last;
    std::string style;
  };

  pugi::xml_node find_row(int row) const;
  pugi::xml_node make_row(int row);
  pugi::xml_node find_cell(CellRef cell) const;
  pugi::xml_node make_cell(pugi::xml_node row, CellRef cell);
  std::string style_for_new_cell(pugi::xml_node row, int column) const;
  void clear_content(pugi::xml_node cell, CellRef at);
  void pass_on_shared_formula(pugi::xml_node formula, CellRef master);
  void set_value(pugi::xml_node cell, const boost::json::value &value);
  void keep_results_as_values(const CellRange &range);
  void record_written(CellRef cell);

  pugi::xml_node worksheet_;
  pugi::xml_node sheet_data_;
  // Element names with the worksheet's namespace prefix, for the elements we create.
  struct Names {
    std::string row, c, v, is_, t;
  } names_;
  std::map<int, pugi::xml_node> rows_;
  std::map<std::pair<int, int>, pugi::xml_node> cells_; // by row, then column
  std::vector<ColumnStyle> column_styles_;
  bool has_formulas_ = false;
  std::optional<CellRange> written_;
};

// Removes the stored results of every formula in a worksheet, so that the programs opening the
// file compute them instead of showing results from before the edit. Returns whether there was
// any formula.
bool drop_formula_results(pugi::xml_node worksheet);

// Whether a worksheet part's text holds any formula, without building its tree.
bool text_has_formulas(std::string_view worksheet_xml);

} // namespace kalvor::xlsx
