#include "store/sheets.hpp"

#include "store/records.hpp"

namespace kalvor::backend {

std::vector<SheetRecord> SheetRepository::list_of_live_templates() {
  auto stmt = db_.prepare("SELECT s.id, s.name, s.cells, s.template_id, s.created_at, "
                          "s.updated_at FROM sheets s JOIN templates t ON t.id = s.template_id "
                          "WHERE t.deleted_at IS NULL ORDER BY s.id");
  std::vector<SheetRecord> sheets;
  while (stmt.step())
    sheets.push_back({stmt.integer(0), stmt.text(1), json_column(stmt, 2), stmt.integer(3),
                      stmt.text(4), stmt.text(5)});
  return sheets;
}

bool SheetRepository::exists(std::int64_t id) {
  return row_exists(db_, "SELECT 1 FROM sheets WHERE id = ?", id);
}

// DO NOTHING leaves the transaction usable on both engines, unlike a refused INSERT.
std::optional<std::int64_t> SheetRepository::create(std::int64_t template_id,
                                                    const std::string &name,
                                                    const std::string &cells,
                                                    const std::string &now) {
  auto stmt = db_.prepare("INSERT INTO sheets(template_id, name, cells, created_at, updated_at) "
                          "VALUES(?, ?, ?, ?, ?) ON CONFLICT (template_id, name) DO NOTHING "
                          "RETURNING id");
  stmt.bind(1, template_id).bind(2, name).bind(3, cells).bind(4, now).bind(5, now);
  if (!stmt.step())
    return std::nullopt;
  std::int64_t id = stmt.integer(0);
  stmt.run();
  return id;
}

bool SheetRepository::update(std::int64_t id, const SheetChange &change) {
  auto stmt = db_.prepare(
      "UPDATE sheets SET name = COALESCE(CAST(? AS TEXT), name), "
      "cells = COALESCE(CAST(? AS TEXT), cells), "
      "template_id = COALESCE(CAST(? AS BIGINT), template_id), updated_at = ? WHERE id = ?");
  stmt.bind(1, change.name);
  stmt.bind(2, change.cells);
  stmt.bind(3, change.template_id);
  stmt.bind(4, change.now).bind(5, id);
  try {
    stmt.run();
  } catch (const DatabaseError &error) {
    if (!error.is_constraint())
      throw;
    return false;
  }
  return true;
}

} // namespace kalvor::backend
