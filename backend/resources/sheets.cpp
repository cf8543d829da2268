/*
 * Lists, creates and changes saved sheets, with input checks here and the SQL left to
 * SheetRepository. A request body is validated before the write begins; checks that depend on
 * stored rows run inside it, so they and the change see the same data. An ApiError thrown there
 * abandons the write and becomes the answer. The two changing routes call require_admin before
 * they look at the body or the id.
 */
#include "resources/sheets.hpp"

#include "clock.hpp"
#include "common/whole_numbers.hpp"
#include "resources/json_input.hpp"
#include "resources/templates.hpp"
#include "store/sheets.hpp"

namespace kalvor::backend {

namespace json = boost::json;

namespace {

constexpr const char *duplicate_name = "У шаблона уже есть сохранённый лист с таким именем";
constexpr const char *sheet_not_found = "Лист не найден";

// A segment that can't be a record id gets the same 404 as an id with no sheet.
std::int64_t sheet_id_of(const std::string &segment) {
  auto id = common::record_id(segment);
  if (!id)
    throw ApiError(404, sheet_not_found);
  return *id;
}

// Takes the record by value so that its strings and cells can be moved into the answer.
json::object sheet_json(SheetRecord sheet) {
  return {{"id", id_text(sheet.id)},
          {"name", std::move(sheet.name)},
          {"cells", std::move(sheet.cells)},
          {"template_id", id_text(sheet.template_id)},
          {"created_at", std::move(sheet.created_at)},
          {"updated_at", std::move(sheet.updated_at)}};
}

Response list(Store &store) {
  auto sheets =
      store.read([](Database &db) { return SheetRepository(db).list_of_live_templates(); });
  json::array listed;
  listed.reserve(sheets.size());
  for (auto &sheet : sheets)
    listed.push_back(sheet_json(std::move(sheet)));
  return json_response(200, json::object{{"sheets", std::move(listed)}});
}

Response create(Store &store, const Request &request) {
  auto body = json_body(request);
  std::string name = required_name(body, "name");
  std::string cells = json::serialize(required_object(body, "cells"));
  std::int64_t template_id = required_id(body, "template_id");
  std::string now = now_iso();
  auto id = store.write([&](Database &db) {
    require_live_template(db, template_id);
    // An empty result means the template already has a sheet of this name.
    auto created = SheetRepository(db).create(template_id, name, cells, now);
    if (!created)
      throw ApiError(409, duplicate_name);
    return *created;
  });
  return json_response(201, json::object{{"id", id_text(id)}});
}

Response patch(Store &store, const Request &request, const std::string &segment) {
  std::int64_t id = sheet_id_of(segment);
  auto body = json_body(request);
  // Only the fields present in the body are set, and each must then pass the same check as on
  // creation.
  SheetChange change;
  if (field(body, "name"))
    change.name = required_name(body, "name");
  if (field(body, "cells"))
    change.cells = json::serialize(required_object(body, "cells"));
  if (field(body, "template_id"))
    change.template_id = required_id(body, "template_id");

  store.write([&](Database &db) {
    change.now = now_iso();
    SheetRepository sheets(db);
    // The order decides the answer: update's failure is reported as a duplicate name, so an
    // unknown sheet or template has to be ruled out first.
    if (!sheets.exists(id))
      throw ApiError(404, sheet_not_found);
    if (change.template_id)
      require_live_template(db, *change.template_id);
    if (!sheets.update(id, change))
      throw ApiError(409, duplicate_name);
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
