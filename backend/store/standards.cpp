/*
 * Keeps the measurement standards in one table through plain SQL on the Database it was given, so
 * its calls belong to whatever transaction the caller has open. Timestamps are passed in as text.
 * Rows are really deleted here, not marked, and a missing id shows as a count of zero changed
 * rows.
 */
#include "store/standards.hpp"

#include "store/records.hpp"

namespace kalvor::backend {

std::vector<StandardRecord> StandardRepository::list() {
  // Values are read by position, so this list must keep the order of the fields in StandardTexts.
  auto stmt = db_.prepare("SELECT id, name, protocol_name, registry_number, range, accuracy, "
                          "valid_until FROM standards ORDER BY id");
  std::vector<StandardRecord> standards;
  while (stmt.step())
    standards.push_back(
        {stmt.integer(0),
         {stmt.text(1), stmt.text(2), stmt.text(3), stmt.text(4), stmt.text(5), stmt.text(6)}});
  return standards;
}

std::int64_t StandardRepository::create(const StandardTexts &texts, const std::string &now) {
  return returned_id(
      db_.prepare(
             "INSERT INTO standards(name, protocol_name, registry_number, range, accuracy, "
             "valid_until, created_at, updated_at) VALUES(?, ?, ?, ?, ?, ?, ?, ?) RETURNING id")
          .bind(1, texts.name)
          .bind(2, texts.protocol_name)
          .bind(3, texts.registry_number)
          .bind(4, texts.range)
          .bind(5, texts.accuracy)
          .bind(6, texts.valid_until)
          .bind(7, now)
          .bind(8, now));
}

bool StandardRepository::change(std::int64_t id, const StandardChange &change,
                                const std::string &now) {
  // A field that is not set is bound as NULL, and COALESCE then falls back to the stored value. An
  // empty string is not NULL, so it does overwrite: valid_until "" clears the date.
  auto stmt = db_.prepare(
      "UPDATE standards SET name = COALESCE(CAST(? AS TEXT), name), "
      "protocol_name = COALESCE(CAST(? AS TEXT), protocol_name), "
      "registry_number = COALESCE(CAST(? AS TEXT), registry_number), "
      "range = COALESCE(CAST(? AS TEXT), range), accuracy = COALESCE(CAST(? AS TEXT), accuracy), "
      "valid_until = COALESCE(CAST(? AS TEXT), valid_until), updated_at = ? WHERE id = ?");
  stmt.bind(1, change.name);
  stmt.bind(2, change.protocol_name);
  stmt.bind(3, change.registry_number);
  stmt.bind(4, change.range);
  stmt.bind(5, change.accuracy);
  stmt.bind(6, change.valid_until);
  stmt.bind(7, now).bind(8, id).run();
  // The count belongs to the last statement, so it is read before another one runs. A matching row
  // counts even if its texts stay the same.
  return db_.changes() > 0;
}

bool StandardRepository::remove(std::int64_t id) {
  db_.prepare("DELETE FROM standards WHERE id = ?").bind(1, id).run();
  return db_.changes() > 0;
}

} // namespace kalvor::backend
