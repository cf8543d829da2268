/*
 * Keeps the groups table, where each group carries a number that sets its place in the list. The
 * id settles equal numbers, so the listing order is stable.
 */
#include "store/groups.hpp"

#include "store/records.hpp"

namespace kalvor::backend {

std::vector<GroupRecord> GroupRepository::list() {
  std::vector<GroupRecord> groups;
  auto stmt = db_.prepare(R"(SELECT id, name, "order" FROM groups ORDER BY "order", id)");
  while (stmt.step())
    groups.push_back({stmt.integer(0), stmt.text(1), nullable_number(stmt, 2)});
  return groups;
}

// The next place is the maximum plus one: with 1, 2 and 5 stored the new group gets 6, and in an
// empty table COALESCE gives 0 + 1 = 1. Run it in a write transaction, so that two creators can't
// read the same maximum.
std::int64_t GroupRepository::create(const std::string &name, const std::string &now) {
  return returned_id(db_.prepare(R"(INSERT INTO groups(name, "order", created_at, updated_at)
                  VALUES(?, (SELECT COALESCE(MAX("order"), 0) + 1 FROM groups), ?, ?) RETURNING id)")
                         .bind(1, name)
                         .bind(2, now)
                         .bind(3, now));
}

bool GroupRepository::rename(std::int64_t id, const std::string &name, const std::string &now) {
  db_.prepare("UPDATE groups SET name = ?, updated_at = ? WHERE id = ?")
      .bind(1, name)
      .bind(2, now)
      .bind(3, id)
      .run();
  return db_.changes() > 0;
}

bool GroupRepository::remove(std::int64_t id) {
  db_.prepare("DELETE FROM groups WHERE id = ?").bind(1, id).run();
  return db_.changes() > 0;
}

} // namespace kalvor::backend
