#include "resources/groups.hpp"

#include "clock.hpp"
#include "common/whole_numbers.hpp"
#include "resources/json_input.hpp"
#include "store/records.hpp"

namespace kalvor::backend {

namespace json = boost::json;

namespace {

std::int64_t group_id_of(const std::string &segment) {
  auto id = common::record_id(segment);
  if (!id)
    throw ApiError(404, "Группа не найдена");
  return *id;
}

Response list(Store &store) {
  return store.read([](Database &db) {
    json::array groups;
    auto stmt = db.prepare(R"(SELECT id, name, "order" FROM groups ORDER BY "order", id)");
    while (stmt.step())
      groups.push_back(json::object{{"id", id_text(stmt.integer(0))},
                                    {"name", stmt.text(1)},
                                    {"order", nullable_number(stmt, 2)}});
    return json_response(200, json::object{{"groups", std::move(groups)}});
  });
}

Response create(Store &store, const Request &request) {
  std::string name = required_name(json_body(request), "name");
  std::string now = now_iso();
  auto id = store.write([&](Database &db) {
    return returned_id(db.prepare(R"(INSERT INTO groups(name, "order", created_at, updated_at)
                  VALUES(?, (SELECT COALESCE(MAX("order"), 0) + 1 FROM groups), ?, ?) RETURNING id)")
                           .bind(1, name)
                           .bind(2, now)
                           .bind(3, now));
  });
  return json_response(201, json::object{{"id", id_text(id)}});
}

Response rename(Store &store, const Request &request, const std::string &segment) {
  std::int64_t id = group_id_of(segment);
  std::string name = required_name(json_body(request), "name");
  store.write([&](Database &db) {
    db.prepare("UPDATE groups SET name = ?, updated_at = ? WHERE id = ?")
        .bind(1, name)
        .bind(2, now_iso())
        .bind(3, id)
        .run();
    if (db.changes() == 0)
      throw ApiError(404, "Группа не найдена");
  });
  return json_response(200, json::object{{"id", id_text(id)}, {"success", true}});
}

// The group's templates stay, ungrouped (the foreign key sets their group_id to null).
Response remove(Store &store, const std::string &segment) {
  std::int64_t id = group_id_of(segment);
  store.write([&](Database &db) {
    db.prepare("DELETE FROM groups WHERE id = ?").bind(1, id).run();
    if (db.changes() == 0)
      throw ApiError(404, "Группа не найдена");
  });
  return json_response(200, json::object{{"success", true}});
}

} // namespace

void add_group_routes(Router &router, Resources &resources) {
  Store &store = resources.store;
  router.add("GET", "/groups",
             [&store](const Request &, const PathParams &) { return list(store); });
  router.add("POST", "/groups",
             [&store](const Request &r, const PathParams &) { return create(store, r); });
  router.add("PATCH", "/groups/{}",
             [&store](const Request &r, const PathParams &p) { return rename(store, r, p[0]); });
  router.add("DELETE", "/groups/{}",
             [&store](const Request &, const PathParams &p) { return remove(store, p[0]); });
}

} // namespace kalvor::backend
