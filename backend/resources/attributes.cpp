/*
 * Serves the routes that list, create, change and delete attribute definitions. Each handler makes
 * one store call around the attribute repository and turns the result into JSON, while refusals
 * leave as ApiError. Creation goes through insert_attribute, which works on an already open
 * database and so can be called from other code's store access too.
 */
#include "resources/attributes.hpp"

#include "clock.hpp"
#include "common/whole_numbers.hpp"
#include "resources/json_input.hpp"
#include "store/attributes.hpp"

namespace kalvor::backend {

namespace json = boost::json;

namespace {

// A segment that is no valid record id gets the same 404 as an attribute that does not exist.
std::int64_t attribute_id_of(const std::string &segment) {
  auto id = common::record_id(segment);
  if (!id)
    throw ApiError(404, "Атрибут не найден");
  return *id;
}

Response list(Store &store) {
  auto attributes = store.read([](Database &db) { return AttributeRepository(db).list(); });
  json::array answer;
  for (const auto &attribute : attributes)
    answer.push_back(json::object{{"id", id_text(attribute.id)},
                                  {"name", attribute.name},
                                  {"is_required", attribute.is_required}});
  return json_response(200, json::object{{"attributes", std::move(answer)}});
}

Response create(Store &store, const Request &request) {
  auto body = json_body(request);
  // The body is validated inside the write: a bad definition throws out of the callback before the
  // repository is called.
  auto id = store.write([&](Database &db) { return insert_attribute(db, body); });
  return json_response(201, json::object{{"id", id_text(id)}});
}

Response patch(Store &store, const Request &request, const std::string &segment) {
  std::int64_t id = attribute_id_of(segment);
  auto body = json_body(request);
  AttributeChange change;
  // Only fields present in the body enter the change. A name that is present must pass
  // required_name, while a null is_required counts as absent and leaves the flag out of the
  // change.
  if (field(body, "name"))
    change.name = required_name(body, "name");
  if (auto *v = field(body, "is_required"); v && !v->is_null())
    change.is_required = optional_bool(body, "is_required", false);
  // A false result means that no attribute has this id.
  if (!store.write(
          [&](Database &db) { return AttributeRepository(db).change(id, change, now_iso()); }))
    throw ApiError(404, "Атрибут не найден");
  return json_response(200, json::object{{"id", id_text(id)}, {"success", true}});
}

// Templates lose their values of the deleted attribute along with it.
Response remove(Store &store, const std::string &segment) {
  std::int64_t id = attribute_id_of(segment);
  if (!store.write([&](Database &db) { return AttributeRepository(db).remove(id); }))
    throw ApiError(404, "Атрибут не найден");
  return json_response(200, json::object{{"success", true}});
}

} // namespace

// Both fields are checked before anything is created. Without is_required the attribute is
// optional.
std::int64_t insert_attribute(Database &db, const json::object &definition) {
  std::string name = required_name(definition, "name");
  bool required = optional_bool(definition, "is_required", false);
  return AttributeRepository(db).create(name, required, now_iso());
}

// The handlers hold references to the store and to auth, so both must outlive the router.
void add_attribute_routes(Router &router, Resources &resources) {
  Store &store = resources.store;
  Auth &auth = resources.auth;
  router.add("GET", "/attributes",
             [&store](const Request &, const PathParams &) { return list(store); });
  router.add("POST", "/attributes",
             [&store](const Request &r, const PathParams &) { return create(store, r); });
  router.add("PATCH", "/attributes/{}", [&store, &auth](const Request &r, const PathParams &p) {
    // Comes first, so a caller without administrator rights is refused before the id or the body
    // is looked at.
    auth.require_admin(r);
    return patch(store, r, p[0]);
  });
  router.add("DELETE", "/attributes/{}", [&store, &auth](const Request &r, const PathParams &p) {
    auth.require_admin(r);
    return remove(store, p[0]);
  });
}

} // namespace kalvor::backend
