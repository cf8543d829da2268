/*
 * Replaces stored infinities and NaN with values that can be read again, first in JSON texts and
 * then in the order of templates. For a JSON column it selects the rows that mention the words,
 * passes over those that parse, rewrites the others with a small scanner and stores a result once
 * it parses. It opens no transaction itself; the migration that calls it supplies one.
 */
#include "store/sqlite/number_repair.hpp"

#include <boost/json.hpp>

#include <array>
#include <iostream>

namespace kalvor::backend {
namespace {

struct JsonColumn {
  const char *table;
  const char *column;
};

// Every column that keeps JSON sent by a client.
constexpr std::array<JsonColumn, 6> json_columns = {{
    {"templates", "elements"},
    {"sheets", "cells"},
    {"files", "cells"},
    {"laboratories", "condition_types"},
    {"daily_conditions", "conditions"},
    {"protocols", "request"},
}};

// The signed forms take the minus along, so -Infinity becomes null and not -null.
constexpr std::array<std::string_view, 4> non_finite_words = {"-Infinity", "Infinity", "-NaN",
                                                              "NaN"};

// Gives the length of the word that starts the text, or 0, which the caller reads as no match.
std::size_t non_finite_word_at(std::string_view text) {
  for (auto word : non_finite_words)
    if (text.starts_with(word))
      return word.size();
  return 0;
}

void repair_column(Database &db, const JsonColumn &where) {
  std::string table = where.table, column = where.column;
  // Identifiers cannot be bound, so the names are spliced in; they come from json_columns. LIKE is
  // a rough filter that ignores ASCII case in SQLite, so "banana" matches too, and the parse below
  // sorts such rows out.
  auto rows = db.prepare("SELECT rowid, " + column + " FROM " + table + " WHERE " + column +
                         " LIKE '%Infinity%' OR " + column + " LIKE '%NaN%'");
  int repaired = 0;
  while (rows.step()) {
    std::string text = rows.text(1);
    boost::json::error_code error;
    boost::json::parse(text, error);
    if (!error)
      continue; // the words are inside strings
    auto mended = non_finite_as_null(text);
    // The text is broken for some other reason and stays as it is.
    if (!mended)
      continue;
    // A text can have further errors; such a row is logged and left unchanged, and the loop goes
    // on.
    boost::json::parse(*mended, error);
    if (error) {
      std::cerr << "cannot repair " << table << "." << column << " of row " << rows.integer(0)
                << ": " << error.message() << "\n";
      continue;
    }
    db.prepare("UPDATE " + table + " SET " + column + " = ? WHERE rowid = ?")
        .bind(1, *mended)
        .bind(2, rows.integer(0))
        .run();
    ++repaired;
  }
  if (repaired > 0)
    std::cerr << "replaced non-finite numbers with null in " << repaired << " rows of " << table
              << "." << column << "\n";
}

} // namespace

std::optional<std::string> non_finite_as_null(std::string_view text) {
  std::string out;
  bool in_string = false, changed = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (in_string) {
      out += c;
      // The character after a backslash is copied at once, so an escaped quote does not end the
      // string.
      if (c == '\\' && i + 1 < text.size())
        out += text[++i];
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
      out += c;
    } else if (auto length = non_finite_word_at(text.substr(i))) {
      out += "null";
      // The loop adds the last 1: for Infinity, 7 here and 1 there.
      i += length - 1;
      changed = true;
    } else {
      out += c;
    }
  }
  if (!changed)
    return std::nullopt;
  return out;
}

// The new order is one above the largest finite order of the same group, deleted templates
// included. IS lets templates without a group match one another, which = would not do for NULL.
void repair_non_finite_numbers(Database &db) {
  for (const auto &column : json_columns)
    repair_column(db, column);
  // SQLite keeps NaN as NULL, so only infinities are left; they compare beyond any double.
  db.exec(R"sql(
UPDATE templates SET "order" = (
  SELECT COALESCE(MAX(t."order"), 0) + 1 FROM templates t
  WHERE t.group_id IS templates.group_id AND abs(t."order") <= 1.7976931348623157e308)
WHERE abs("order") > 1.7976931348623157e308;
)sql");
}

} // namespace kalvor::backend
