/*
 * Rewrites a formula in one left-to-right scan, without building a syntax tree. Quoted and
 * bracketed stretches are copied as they are, and runs of word characters are taken whole and
 * tested for being references. A reference is parsed into its column and row, moved, and printed
 * again; other text goes to the output unchanged. Ranges are handled as a unit, so that one bad
 * corner replaces the whole range.
 */
#include "formula_shift.hpp"

#include "cell_address.hpp"

#include <optional>

namespace kalvor::xlsx {
namespace {

// Decides where a word ends. The dot keeps "A1.5" in one piece, so it fails to parse as a
// reference instead of having its "A1" moved; bytes from 0x80 up keep UTF-8 names whole.
bool is_word_char(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '.' || c == '$' || c == '\\' || c == '?' || u >= 0x80;
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// One part of a reference: a column ("$B"), a row ("$7") or both ("B$7").
struct RefPart {
  enum class Kind { cell, column, row } kind;
  int column = 0, row = 0;
  bool column_fixed = false, row_fixed = false;
};

// Succeeds only if the whole word is a reference inside the grid. A result of kind column or row
// may still be a name or a number, which the caller has to decide from the context.
std::optional<RefPart> parse_ref_part(std::string_view word) {
  RefPart part{RefPart::Kind::cell};
  std::size_t at = 0;
  part.column_fixed = at < word.size() && word[at] == '$';
  at += part.column_fixed;
  std::size_t letters = 0;
  // Reading a fourth letter is enough to reject the word, and stopping there keeps the column
  // value small.
  while (at < word.size() && upper(word[at]) >= 'A' && upper(word[at]) <= 'Z' && letters < 4) {
    part.column = part.column * 26 + (upper(word[at]) - 'A' + 1);
    ++at, ++letters;
  }
  if (letters > 3 || part.column > kMaxColumn)
    return std::nullopt;
  // Without letters the leading "$" belonged to the row, as in "$7".
  if (letters == 0)
    part.row_fixed = part.column_fixed, part.column_fixed = false;
  else if (at < word.size() && word[at] == '$')
    part.row_fixed = true, ++at;
  std::size_t digits = 0;
  // Eight digits fit an int; a ninth stays unread and fails the end-of-word check below.
  for (; at < word.size() && word[at] >= '0' && word[at] <= '9' && digits < 8; ++at, ++digits)
    part.row = part.row * 10 + (word[at] - '0');
  if (at != word.size() || (letters == 0 && digits == 0) || part.row > kMaxRow ||
      (digits > 0 && part.row == 0))
    return std::nullopt;
  part.kind = letters == 0  ? RefPart::Kind::row
              : digits == 0 ? RefPart::Kind::column
                            : RefPart::Kind::cell;
  return part;
}

// The moved part's text, or nothing when it falls off the grid.
std::optional<std::string> moved(RefPart part, int rows, int columns) {
  std::string text;
  if (part.kind != RefPart::Kind::row) {
    // The grid check applies to the shifted value: column A moved by -1 gives 0 and so no text.
    const int column = part.column + (part.column_fixed ? 0 : columns);
    if (column < 1 || column > kMaxColumn)
      return std::nullopt;
    text += (part.column_fixed ? "$" : "") + column_letters(column);
  }
  if (part.kind != RefPart::Kind::column) {
    const int row = part.row + (part.row_fixed ? 0 : rows);
    if (row < 1 || row > kMaxRow)
      return std::nullopt;
    text += (part.row_fixed ? "$" : "") + std::to_string(row);
  }
  return text;
}

// Holds a view of the formula, which must outlive it. `at_` is the next unread character, and what
// lies before it has already been written to `out_`. Good for one run, since run() moves the
// output away.
class Shifter {
public:
  Shifter(std::string_view formula, int rows, int columns)
      : formula_(formula), rows_(rows), columns_(columns) {}

  std::string run() {
    // Each branch consumes at least one character, so the scan ends even on malformed formulas.
    while (at_ < formula_.size()) {
      const char c = formula_[at_];
      if (c == '"' || c == '\'')
        copy_quoted(c);
      else if (c == '[')
        copy_bracketed();
      else if (is_word_char(c))
        take_word();
      else
        out_ += formula_[at_++];
    }
    return std::move(out_);
  }

private:
  // A string literal or a quoted sheet name; a doubled quote stays inside.
  void copy_quoted(char quote) {
    // An unclosed quote runs to the end of the formula.
    std::size_t end = at_ + 1;
    while (end < formula_.size()) {
      if (formula_[end] == quote) {
        if (end + 1 < formula_.size() && formula_[end + 1] == quote) {
          end += 2;
          continue;
        }
        ++end;
        break;
      }
      ++end;
    }
    copy_to(end);
  }

  // Table columns and external workbook numbers, possibly nested: never references to move.
  void copy_bracketed() {
    // Entered on a "[", so depth is 1 after the first step, and the loop stops at 0 before the
    // unsigned count could wrap.
    std::size_t end = at_, depth = 0;
    do {
      depth += formula_[end] == '[';
      depth -= formula_[end] == ']';
      ++end;
    } while (end < formula_.size() && depth > 0);
    copy_to(end);
  }

  void copy_to(std::size_t end) {
    out_.append(formula_.substr(at_, end - at_));
    at_ = end;
  }

  std::size_t word_end(std::size_t from) const {
    while (from < formula_.size() && is_word_char(formula_[from]))
      ++from;
    return from;
  }

  void take_word() {
    const bool after_error_sign = at_ > 0 && formula_[at_ - 1] == '#'; // #REF!, #N/A
    const std::size_t end = word_end(at_);
    const std::string_view word = formula_.substr(at_, end - at_);
    // A following "(" marks a function such as LOG10, and "!" a sheet name, though both may look
    // like cells.
    const char next = end < formula_.size() ? formula_[end] : '\0';
    const auto first =
        after_error_sign || next == '(' || next == '!' ? std::nullopt : parse_ref_part(word);
    if (!first) {
      copy_to(end);
      return;
    }
    // Must come before the lone-part check: "A:A" and "3:3" are references only as ranges.
    if (next == ':' && try_range(*first, end))
      return;
    if (first->kind != RefPart::Kind::cell) { // a lone "B" or "7" is a name or a number
      copy_to(end);
      return;
    }
    out_ += moved(*first, rows_, columns_).value_or("#REF!");
    at_ = end;
  }

  // On false nothing has been consumed or written, so the caller can go on with the first part
  // alone; in "A1:INDEX(...)" only A1 is moved here.
  bool try_range(const RefPart &first, std::size_t colon) {
    const std::size_t end = word_end(colon + 1);
    const auto second = parse_ref_part(formula_.substr(colon + 1, end - colon - 1));
    if (!second || second->kind != first.kind)
      return false;
    const auto from = moved(first, rows_, columns_);
    const auto to = moved(*second, rows_, columns_);
    // With A1:A3 moved one column left, both corners fall off and a single "#REF!" stands for the
    // range.
    out_ += from && to ? *from + ":" + *to : "#REF!";
    at_ = end;
    return true;
  }

  std::string_view formula_;
  int rows_, columns_;
  std::size_t at_ = 0;
  std::string out_;
};

} // namespace

std::string shift_formula(std::string_view formula, int rows, int columns) {
  return Shifter(formula, rows, columns).run();
}

} // namespace kalvor::xlsx
