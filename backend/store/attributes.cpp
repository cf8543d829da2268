/*
 * Keeps attribute definitions in the attributes table, through statements prepared on the Database
 * the repository was given. Values travel as numbered parameters, and the caller supplies the
 * timestamps. No method here begins or commits a transaction.
 */
#include "store/attributes.hpp"

#include "store/records.hpp"

namespace kalvor::backend {

std::vector<AttributeRecord> AttributeRepository::list() {
  std::vector<AttributeRecord> attributes;
  auto stmt = db_.prepare("SELECT id, name, is_required FROM attributes ORDER BY id");
  while (stmt.step())
    attributes.push_back({stmt.integer(0), stmt.text(1), stmt.integer(2) != 0});
  return attributes;
}

std::int64_t AttributeRepository::create(const std::string &name, bool is_required,
                                         const std::string &now) {
  // Both timestamps start equal, and the flag is stored as 0 or 1, which list() turns back into a
  // bool.
  return returned_id(
      db_.prepare("INSERT INTO attributes(name, is_required, created_at, updated_at) "
                  "VALUES(?, ?, ?, ?) RETURNING id")
          .bind(1, name)
          .bind(2, std::int64_t{is_required})
          .bind(3, now)
          .bind(4, now));
}

bool AttributeRepository::change(std::int64_t id, const AttributeChange &change,
                                 const std::string &now) {
  // A null parameter makes COALESCE keep the stored column: with only a name set, is_required
  // stays as it was, while updated_at still moves.
  auto stmt = db_.prepare("UPDATE attributes SET name = COALESCE(CAST(? AS TEXT), name), "
                          "is_required = COALESCE(CAST(? AS INTEGER), is_required), "
                          "updated_at = ? WHERE id = ?");
  change.name ? stmt.bind(1, *change.name) : stmt.bind(1, nullptr);
  change.is_required ? stmt.bind(2, std::int64_t{*change.is_required}) : stmt.bind(2, nullptr);
  stmt.bind(3, now).bind(4, id).run();
  // Read this before db_ runs another changing statement, which would replace the count; 0 means
  // no row has this id.
  return db_.changes() > 0;
}

bool AttributeRepository::remove(std::int64_t id) {
  db_.prepare("DELETE FROM attributes WHERE id = ?").bind(1, id).run();
  return db_.changes() > 0;
}

} // namespace kalvor::backend
