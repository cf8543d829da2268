#pragma once
// Laboratories with their condition types, and the conditions measured in a laboratory on a day:
// at most one record per laboratory and day, which the table's uniqueness rule keeps also when
// several processes save the same day at once.

#include "store/database.hpp"

#include <boost/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kalvor::backend {

struct LaboratoryRecord {
  std::int64_t id;
  std::string name;
  boost::json::value condition_types; // the stored list of {id, name, unit}
};

// What a change sets; a field left empty keeps its stored value.
struct LaboratoryChange {
  std::optional<std::string> name;
  std::optional<std::string> condition_types; // a JSON list as text
};

class LaboratoryRepository {
public:
  explicit LaboratoryRepository(Database &db) : db_(db) {}

  // In the order they were added.
  std::vector<LaboratoryRecord> list();
  std::optional<LaboratoryRecord> find(std::int64_t id);
  bool exists(std::int64_t id);
  // `condition_types` is a JSON list as text; returns the new laboratory's id.
  std::int64_t create(const std::string &name, const std::string &condition_types,
                      const std::string &now);
  // False when there is no such laboratory.
  bool change(std::int64_t id, const LaboratoryChange &change, const std::string &now);

  // A laboratory with recorded conditions stays: deleting it would lose those records.
  enum class Removal { removed, not_found, has_conditions };
  Removal remove(std::int64_t id);

private:
  Database &db_;
};

struct DailyConditionRecord {
  std::int64_t id;
  std::int64_t laboratory_id;
  std::string measurement_date;  // YYYY-MM-DD
  boost::json::value conditions; // the stored object: condition type id → value
  std::string created_at;
  std::string updated_at;
};

// Which records a listing holds; a field left empty does not narrow it. Dates are YYYY-MM-DD,
// both ends included.
struct DailyConditionFilter {
  std::optional<std::int64_t> laboratory_id;
  std::optional<std::string> from;
  std::optional<std::string> to;
};

// What a change sets; a field left empty keeps its stored value.
struct DailyConditionChange {
  std::optional<std::int64_t> laboratory_id;
  std::optional<std::string> measurement_date;
  std::optional<std::string> conditions; // a JSON object as text
};

class DailyConditionRepository {
public:
  explicit DailyConditionRepository(Database &db) : db_(db) {}

  // By date, then in the order they were added.
  std::vector<DailyConditionRecord> list(const DailyConditionFilter &filter);
  std::optional<DailyConditionRecord> find(std::int64_t id);

  enum class Outcome { saved, not_found, laboratory_not_found, day_taken };
  struct Created {
    Outcome outcome;
    std::int64_t id = 0; // of the new record, when saved
  };
  // `conditions` is a JSON object as text. A day that already has its record keeps it
  // (day_taken); not_found is never the answer.
  Created create(std::int64_t laboratory_id, const std::string &measurement_date,
                 const std::string &conditions, const std::string &now);
  // Moving a record onto a day that has one is refused (day_taken). After day_taken the
  // transaction may only be rolled back: PostgreSQL refuses any further statement in it.
  Outcome change(std::int64_t id, const DailyConditionChange &change, const std::string &now);

private:
  Database &db_;
};

} // namespace kalvor::backend
