/*
 * Keeps laboratories and their daily condition records, and turns conflicts between them into
 * outcomes a caller can branch on. Changes are partial: an empty field is bound as null and
 * COALESCE puts the stored value back. The daily repository asks the laboratory one whether a
 * laboratory exists before it writes a reference to it. Checks and writes are separate statements,
 * so a caller needs one write transaction around them for the answers to hold.
 */
#include "store/laboratories.hpp"

#include "store/records.hpp"

namespace kalvor::backend {

namespace {

// Callers append their own WHERE or ORDER BY, starting with a space. The column order is what
// laboratory_of() reads by index.
constexpr const char *laboratory_columns = "SELECT id, name, condition_types FROM laboratories";
constexpr const char *daily_columns = "SELECT id, laboratory_id, measurement_date, conditions, "
                                      "created_at, updated_at FROM daily_conditions";

// The braces fill the record by position, so the columns, these indexes and the struct's fields
// must change together.
LaboratoryRecord laboratory_of(const Statement &row) {
  return {row.integer(0), row.text(1), json_column(row, 2)};
}

DailyConditionRecord daily_of(const Statement &row) {
  return {row.integer(0),      row.integer(1), row.text(2),
          json_column(row, 3), row.text(4),    row.text(5)};
}

} // namespace

std::vector<LaboratoryRecord> LaboratoryRepository::list() {
  auto stmt = db_.prepare(std::string(laboratory_columns) + " ORDER BY id");
  std::vector<LaboratoryRecord> laboratories;
  while (stmt.step())
    laboratories.push_back(laboratory_of(stmt));
  return laboratories;
}

std::optional<LaboratoryRecord> LaboratoryRepository::find(std::int64_t id) {
  auto stmt = db_.prepare(std::string(laboratory_columns) + " WHERE id = ?");
  stmt.bind(1, id);
  if (!stmt.step())
    return std::nullopt;
  return laboratory_of(stmt);
}

bool LaboratoryRepository::exists(std::int64_t id) {
  return row_exists(db_, "SELECT 1 FROM laboratories WHERE id = ?", id);
}

std::int64_t LaboratoryRepository::create(const std::string &name,
                                          const std::string &condition_types,
                                          const std::string &now) {
  return returned_id(
      db_.prepare("INSERT INTO laboratories(name, condition_types, created_at, updated_at) "
                  "VALUES(?, ?, ?, ?) RETURNING id")
          .bind(1, name)
          .bind(2, condition_types)
          .bind(3, now)
          .bind(4, now));
}

bool LaboratoryRepository::change(std::int64_t id, const LaboratoryChange &change,
                                  const std::string &now) {
  // With a name and no condition types, the second parameter is null and that column is set to
  // itself. The time is updated even when both fields are empty, and the result is still true for
  // an existing laboratory.
  auto stmt = db_.prepare("UPDATE laboratories SET name = COALESCE(CAST(? AS TEXT), name), "
                          "condition_types = COALESCE(CAST(? AS TEXT), condition_types), "
                          "updated_at = ? WHERE id = ?");
  stmt.bind(1, change.name);
  stmt.bind(2, change.condition_types);
  stmt.bind(3, now).bind(4, id).run();
  return db_.changes() > 0;
}

LaboratoryRepository::Removal LaboratoryRepository::remove(std::int64_t id) {
  if (!exists(id))
    return Removal::not_found;
  // One row is enough to refuse, hence LIMIT 1. The existence test comes first so that an unknown
  // id is told apart from a laboratory that may be deleted.
  if (row_exists(db_, "SELECT 1 FROM daily_conditions WHERE laboratory_id = ? LIMIT 1", id))
    return Removal::has_conditions;
  db_.prepare("DELETE FROM laboratories WHERE id = ?").bind(1, id).run();
  return Removal::removed;
}

std::vector<DailyConditionRecord>
DailyConditionRepository::list(const DailyConditionFilter &filter) {
  // Each filter value is bound twice, once for the null test and once for the comparison. For
  // laboratory 4 alone, parameters 1 and 2 are 4 and the other four null, so both date tests pass
  // for every row. The casts give PostgreSQL a type for a parameter that is only tested for null.
  // Dates written YYYY-MM-DD sort as text in calendar order.
  auto stmt = db_.prepare(std::string(daily_columns) +
                          " WHERE (CAST(? AS BIGINT) IS NULL OR laboratory_id = ?)"
                          " AND (CAST(? AS TEXT) IS NULL OR measurement_date >= ?)"
                          " AND (CAST(? AS TEXT) IS NULL OR measurement_date <= ?)"
                          " ORDER BY measurement_date, id");
  stmt.bind(1, filter.laboratory_id);
  stmt.bind(2, filter.laboratory_id);
  stmt.bind(3, filter.from);
  stmt.bind(4, filter.from);
  stmt.bind(5, filter.to);
  stmt.bind(6, filter.to);
  std::vector<DailyConditionRecord> records;
  while (stmt.step())
    records.push_back(daily_of(stmt));
  return records;
}

std::optional<DailyConditionRecord> DailyConditionRepository::find(std::int64_t id) {
  auto stmt = db_.prepare(std::string(daily_columns) + " WHERE id = ?");
  stmt.bind(1, id);
  if (!stmt.step())
    return std::nullopt;
  return daily_of(stmt);
}

DailyConditionRepository::Created
DailyConditionRepository::create(std::int64_t laboratory_id, const std::string &measurement_date,
                                 const std::string &conditions, const std::string &now) {
  // The conflict clause below covers only the pair of laboratory and day, so a missing laboratory
  // needs its own answer before the insert.
  if (!LaboratoryRepository(db_).exists(laboratory_id))
    return {Outcome::laboratory_not_found};
  // The uniqueness rule, not an earlier look, decides which of two savers of one day wins: the
  // other's insert does nothing and returns no id.
  auto insert = db_.prepare(
      "INSERT INTO daily_conditions(laboratory_id, measurement_date, conditions, created_at, "
      "updated_at) VALUES(?, ?, ?, ?, ?) "
      "ON CONFLICT (laboratory_id, measurement_date) DO NOTHING RETURNING id");
  insert.bind(1, laboratory_id)
      .bind(2, measurement_date)
      .bind(3, conditions)
      .bind(4, now)
      .bind(5, now);
  if (!insert.step())
    return {Outcome::day_taken};
  // The id is copied out while the returned row is still the current one, before run() is called
  // on the statement.
  const std::int64_t id = insert.integer(0);
  insert.run();
  return {Outcome::saved, id};
}

DailyConditionRepository::Outcome
DailyConditionRepository::change(std::int64_t id, const DailyConditionChange &change,
                                 const std::string &now) {
  // An unknown record is reported first, even if the requested laboratory is missing too.
  if (!row_exists(db_, "SELECT 1 FROM daily_conditions WHERE id = ?", id))
    return Outcome::not_found;
  // With the laboratory known to exist, the only rule the update can break is one record per
  // laboratory and day.
  if (change.laboratory_id && !LaboratoryRepository(db_).exists(*change.laboratory_id))
    return Outcome::laboratory_not_found;
  // Uniqueness is judged on the resulting pair: moving a record from laboratory 2 to 3 without a
  // date keeps its day, and fails if 3 already has that day. Setting a record to its own
  // laboratory and day is no conflict.
  auto stmt = db_.prepare(
      "UPDATE daily_conditions SET laboratory_id = COALESCE(CAST(? AS BIGINT), laboratory_id), "
      "measurement_date = COALESCE(CAST(? AS TEXT), measurement_date), "
      "conditions = COALESCE(CAST(? AS TEXT), conditions), updated_at = ? WHERE id = ?");
  stmt.bind(1, change.laboratory_id);
  stmt.bind(2, change.measurement_date);
  stmt.bind(3, change.conditions);
  stmt.bind(4, now).bind(5, id);
  try {
    stmt.run();
  } catch (const DatabaseError &error) {
    // Only a broken constraint means the day is taken; other failures, such as a lost connection,
    // go on to the caller unchanged.
    if (!error.is_constraint())
      throw;
    return Outcome::day_taken;
  }
  return Outcome::saved;
}

} // namespace kalvor::backend
