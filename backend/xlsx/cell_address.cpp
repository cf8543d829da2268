/*
 * Turns spreadsheet addresses such as B12 or A1:C3 into row and column numbers counted from 1, and
 * back into text. parse_cell takes the column letters off the front of its view and needs all the
 * rest to be the row; parse_range uses it for each side of the colon. Inside, 0 stands for
 * failure, which callers see as nullopt.
 */
#include "cell_address.hpp"

#include <algorithm>

namespace kalvor::xlsx {
namespace {

bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Consumes the letters of a column; 0 when there are none or they name a column past XFD.
int take_column(std::string_view &text, bool any_case) {
  int column = 0;
  std::size_t used = 0;
  while (used < text.size() && (is_upper(text[used]) || (any_case && is_lower(text[used])))) {
    const char upper =
        is_lower(text[used]) ? static_cast<char>(text[used] - 'a' + 'A') : text[used];
    // Base 26 with digits 1 to 26 and no zero: "AB" is 1 * 26 + 2 = 28, and "XFD" is 16384.
    column = column * 26 + (upper - 'A' + 1);
    // Checked at each letter, so a long run of letters cannot overflow the int.
    if (column > kMaxColumn)
      return 0;
    ++used;
  }
  text.remove_prefix(used);
  return column;
}

// The whole text must be digits, so "12x" and "" give 0. A leading zero is refused as well,
// leaving each row one spelling.
int take_row(std::string_view text) {
  if (text.empty() || text.front() == '0')
    return 0;
  int row = 0;
  for (char c : text) {
    if (!is_digit(c))
      return 0;
    row = row * 10 + (c - '0');
    if (row > kMaxRow)
      return 0;
  }
  return row;
}

// A dollar that is not allowed stays in the text, where the column or row step then fails on it.
void skip_dollar(std::string_view &text, bool allowed) {
  if (allowed && !text.empty() && text.front() == '$')
    text.remove_prefix(1);
}

} // namespace

std::optional<CellRef> parse_cell(std::string_view text, AddressSyntax syntax) {
  skip_dollar(text, syntax.allow_absolute);
  const int column = take_column(text, syntax.any_case);
  skip_dollar(text, syntax.allow_absolute);
  const int row = take_row(text);
  if (column == 0 || row == 0)
    return std::nullopt;
  return CellRef{row, column};
}

std::optional<CellRange> parse_range(std::string_view text, AddressSyntax syntax) {
  const auto colon = text.find(':');
  const auto first = parse_cell(text.substr(0, colon), syntax);
  if (!first)
    return std::nullopt;
  if (colon == std::string_view::npos)
    return CellRange{*first, *first};
  // An empty second half ("A1:") or a second colon ("A1:B2:C3") fails here.
  const auto last = parse_cell(text.substr(colon + 1), syntax);
  if (!last)
    return std::nullopt;
  // Corners may come in any order: "C1:A3" gives first A1 and last C3.
  return CellRange{{std::min(first->row, last->row), std::min(first->column, last->column)},
                   {std::max(first->row, last->row), std::max(first->column, last->column)}};
}

std::string column_letters(int column) {
  std::string letters;
  // The last letter comes first, and subtracting 1 makes up for the missing zero: 28 gives B, then
  // 27 / 26 = 1 gives A, so "AB". 26 gives just "Z"; 0 or less gives an empty string.
  for (; column > 0; column = (column - 1) / 26)
    letters.insert(letters.begin(), static_cast<char>('A' + (column - 1) % 26));
  return letters;
}

std::string format_cell(CellRef cell) {
  return column_letters(cell.column) + std::to_string(cell.row);
}

// A single cell is written with both corners, as "$B$2:$B$2".
std::string format_absolute_range(const CellRange &range) {
  const auto absolute = [](CellRef cell) {
    return "$" + column_letters(cell.column) + "$" + std::to_string(cell.row);
  };
  return absolute(range.first) + ":" + absolute(range.last);
}

} // namespace kalvor::xlsx
