#pragma once
// A1-style cell addresses within Excel's grid (columns A..XFD, rows 1..1048576).

#include <optional>
#include <string>
#include <string_view>

namespace kalvor::xlsx {

inline constexpr int kMaxRow = 1048576;
inline constexpr int kMaxColumn = 16384;

struct CellRef {
  int row = 0;    // 1-based
  int column = 0; // 1-based
  friend bool operator==(const CellRef &, const CellRef &) = default;
};

struct CellRange {
  CellRef first; // top-left
  CellRef last;  // bottom-right
};

// Parses "B7": upper-case letters, then a row without leading zeros; nothing else. With
// `allow_absolute`, either part may carry a "$"; with `any_case`, letters may be lower case.
struct AddressSyntax {
  bool allow_absolute = false;
  bool any_case = false;
};
std::optional<CellRef> parse_cell(std::string_view text, AddressSyntax syntax = {});

// "A1:C3" or a single cell; corners in any order come back normalised.
std::optional<CellRange> parse_range(std::string_view text, AddressSyntax syntax = {});

std::string column_letters(int column);
std::string format_cell(CellRef cell);
std::string format_absolute_range(const CellRange &range);

} // namespace kalvor::xlsx
