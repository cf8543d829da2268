#pragma once
// The sheets table: saved sheets, at most one per template and name. The table's UNIQUE
// (template_id, name) is what refuses a second one, so the rule holds for every process that
// shares the database.

#include "store/database.hpp"

#include <boost/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kalvor::backend {

struct SheetRecord {
  std::int64_t id = 0;
  std::string name;
  boost::json::value cells; // the stored document, with its key order
  std::int64_t template_id = 0;
  std::string created_at;
  std::string updated_at;
};

// What a change sets; an absent name or cells keeps the stored one.
struct SheetChange {
  std::optional<std::string> name;
  std::optional<std::string> cells; // JSON text
  std::optional<std::int64_t> template_id;
  std::string now;
};

class SheetRepository {
public:
  explicit SheetRepository(Database &db) : db_(db) {}

  // Sheets of templates that are not deleted, in the order they were saved.
  std::vector<SheetRecord> list_of_live_templates();
  bool exists(std::int64_t id);
  // The new sheet's id; nothing when the template already has a sheet of that name.
  std::optional<std::int64_t> create(std::int64_t template_id, const std::string &name,
                                     const std::string &cells, const std::string &now);
  // False when another sheet of the template has the name. The write must then end: PostgreSQL
  // takes no more statements in a transaction that a constraint refused.
  bool update(std::int64_t id, const SheetChange &change);

private:
  Database &db_;
};

} // namespace kalvor::backend
