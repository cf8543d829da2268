#include "resources/attributes.hpp"

#include "clock.hpp"
#include "common/whole_numbers.hpp"
#include "resources/json_input.hpp"
#include "store/records.hpp"

namespace kalvor::backend {

namespace json = boost::json;

namespace {

std::int64_t attribute_id_of(const std::string &segment) {
  auto id = common::record_id(segment);
  if (!id)
    throw ApiError(404, "Атрибут не найден");
  return *id;
}

Response list(Store &store) {
  return store.read([](Database &db) {
    json::array attributes;
    auto stmt = db.prepare("SELECT id, name, is_required FROM attributes ORDER BY id");
    while (stmt.step())
      attributes.push_back(json::object{{"id", id_text(stmt.integer(0))},
                                        {"name", stmt.text(1)},
                                        {"is_required", stmt.integer(2) != 0}});
    return json_response(200, json::object{{"attributes", std::move(attributes)}});
  });
}

Response create(Store &store, const Request &request) {
  auto body = json_body(request);
  auto id = store.write([&](Database &db) { return insert_attribute(db, body); });
  return json_response(201, json::object{{"id", id_text(id)}});
}

Response patch(Store &store, const Request &request, const std::string &segment) {
  std::int64_t id = attribute_id_of(segment);
  auto body = json_body(request);
  std::optional<std::string> name;
  if (field(body, "name"))
    name = required_name(body, "name");
  std::optional<bool> required;
  if (auto *v = field(body, "is_required"); v && !v->is_null())
    required = optional_bool(body, "is_required", false);
  store.write([&](Database &db) {
    auto stmt = db.prepare("UPDATE attributes SET name = COALESCE(?, name), "
                           "is_required = COALESCE(?, is_required), updated_at = ? WHERE id = ?");
    name ? stmt.bind(1, *name) : stmt.bind(1, nullptr);
    required ? stmt.bind(2, std::int64_t{*required}) : stmt.bind(2, nullptr);
    stmt.bind(3, now_iso()).bind(4, id).run();
    if (db.changes() == 0)
      throw ApiError(404, "Атрибут не найден");
  });
  return json_response(200, json::object{{"id", id_text(id)}, {"success", true}});
}

// Templates lose their values of the deleted attribute along with it.
Response remove(Store &store, const std::string &segment) {
  std::int64_t id = attribute_id_of(segment);
  store.write([&](Database &db) {
    db.prepare("DELETE FROM attributes WHERE id = ?").bind(1, id).run();
    if (db.changes() == 0)
      throw ApiError(404, "Атрибут не найден");
  });
  return json_response(200, json::object{{"success", true}});
}

} // namespace

std::int64_t insert_attribute(Database &db, const json::object &definition) {
  std::string name = required_name(definition, "name");
  bool required = optional_bool(definition, "is_required", false);
  std::string now = now_iso();
  return returned_id(db.prepare("INSERT INTO attributes(name, is_required, created_at, updated_at) "
                                "VALUES(?, ?, ?, ?) RETURNING id")
                         .bind(1, name)
                         .bind(2, std::int64_t{required})
                         .bind(3, now)
                         .bind(4, now));
}

void add_attribute_routes(Router &router, Resources &resources) {
  Store &store = resources.store;
  Auth &auth = resources.auth;
  router.add("GET", "/attributes",
             [&store](const Request &, const PathParams &) { return list(store); });
  router.add("POST", "/attributes",
             [&store](const Request &r, const PathParams &) { return create(store, r); });
  router.add("PATCH", "/attributes/{}", [&store, &auth](const Request &r, const PathParams &p) {
    auth.require_admin(r);
    return patch(store, r, p[0]);
  });
  router.add("DELETE", "/attributes/{}", [&store, &auth](const Request &r, const PathParams &p) {
    auth.require_admin(r);
    return remove(store, p[0]);
  });
}

} // namespace kalvor::backend
