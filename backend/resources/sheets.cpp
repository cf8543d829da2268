#include "resources/sheets.hpp"

#include "clock.hpp"
#include "common/whole_numbers.hpp"
#include "resources/json_input.hpp"
#include "resources/templates.hpp"
#include "store/records.hpp"

namespace kalvor::backend {

namespace json = boost::json;

namespace {

constexpr const char *duplicate_name = "У шаблона уже есть сохранённый лист с таким именем";

std::int64_t sheet_id_of(const std::string &segment) {
  auto id = common::record_id(segment);
  if (!id)
    throw ApiError(404, "Лист не найден");
  return *id;
}

// Throws 409 when another sheet of the template already has the name.
void require_free_name(Database &db, std::int64_t template_id, const std::string &name,
                       std::int64_t except_id) {
  auto stmt = db.prepare("SELECT 1 FROM sheets WHERE template_id = ? AND name = ? AND id != ?");
  stmt.bind(1, template_id).bind(2, name).bind(3, except_id);
  if (stmt.step())
    throw ApiError(409, duplicate_name);
}

json::object sheet_record(const Statement &row) {
  return {{"id", id_text(row.integer(0))}, {"name", row.text(1)},
          {"cells", json_column(row, 2)},  {"template_id", id_text(row.integer(3))},
          {"created_at", row.text(4)},     {"updated_at", row.text(5)}};
}

Response list(Store &store) {
  return store.read([](Database &db) {
    json::array sheets;
    auto stmt = db.prepare("SELECT s.id, s.name, s.cells, s.template_id, s.created_at, "
                           "s.updated_at FROM sheets s JOIN templates t ON t.id = s.template_id "
                           "WHERE t.deleted_at IS NULL ORDER BY s.id");
    while (stmt.step())
      sheets.push_back(sheet_record(stmt));
    return json_response(200, json::object{{"sheets", std::move(sheets)}});
  });
}

Response create(Store &store, const Request &request) {
  auto body = json_body(request);
  std::string name = required_name(body, "name");
  std::string cells = json::serialize(required_object(body, "cells"));
  std::int64_t template_id = required_id(body, "template_id");
  std::string now = now_iso();
  auto id = store.write([&](Database &db) {
    require_live_template(db, template_id);
    require_free_name(db, template_id, name, 0);
    return returned_id(
        db.prepare("INSERT INTO sheets(template_id, name, cells, created_at, updated_at) "
                   "VALUES(?, ?, ?, ?, ?) RETURNING id")
            .bind(1, template_id)
            .bind(2, name)
            .bind(3, cells)
            .bind(4, now)
            .bind(5, now));
  });
  return json_response(201, json::object{{"id", id_text(id)}});
}

Response patch(Store &store, const Request &request, const std::string &segment) {
  std::int64_t id = sheet_id_of(segment);
  auto body = json_body(request);
  std::optional<std::string> name;
  if (field(body, "name"))
    name = required_name(body, "name");
  std::optional<std::string> cells;
  if (field(body, "cells"))
    cells = json::serialize(required_object(body, "cells"));
  std::optional<std::int64_t> template_id;
  if (field(body, "template_id"))
    template_id = required_id(body, "template_id");

  store.write([&](Database &db) {
    auto current = db.prepare("SELECT template_id, name FROM sheets WHERE id = ?");
    current.bind(1, id);
    if (!current.step())
      throw ApiError(404, "Лист не найден");
    std::int64_t owner = template_id.value_or(current.integer(0));
    if (template_id)
      require_live_template(db, owner);
    require_free_name(db, owner, name.value_or(current.text(1)), id);
    auto stmt =
        db.prepare("UPDATE sheets SET name = COALESCE(?, name), cells = COALESCE(?, cells), "
                   "template_id = ?, updated_at = ? WHERE id = ?");
    name ? stmt.bind(1, *name) : stmt.bind(1, nullptr);
    cells ? stmt.bind(2, *cells) : stmt.bind(2, nullptr);
    stmt.bind(3, owner).bind(4, now_iso()).bind(5, id).run();
  });
  return json_response(200, json::object{{"id", id_text(id)}, {"success", true}});
}

} // namespace

void add_sheet_routes(Router &router, Resources &resources) {
  Store &store = resources.store;
  Auth &auth = resources.auth;
  router.add("GET", "/sheets",
             [&store](const Request &, const PathParams &) { return list(store); });
  router.add("POST", "/sheets", [&store, &auth](const Request &r, const PathParams &) {
    auth.require_admin(r);
    return create(store, r);
  });
  router.add("PATCH", "/sheets/{}", [&store, &auth](const Request &r, const PathParams &p) {
    auth.require_admin(r);
    return patch(store, r, p[0]);
  });
}

} // namespace kalvor::backend
