/*
 * Serves the routes that list, create, rename and delete template groups. Each handler makes one
 * store call through the group repository and answers in JSON. The path id and the body are
 * checked before that call, so malformed input does not reach the store.
 */
#include "resources/groups.hpp"

#include "clock.hpp"
#include "common/whole_numbers.hpp"
#include "resources/json_input.hpp"
#include "store/groups.hpp"

namespace kalvor::backend {

namespace json = boost::json;

namespace {

// A malformed id answers 404, just like a group that does not exist.
std::int64_t group_id_of(const std::string &segment) {
  auto id = common::record_id(segment);
  if (!id)
    throw ApiError(404, "Группа не найдена");
  return *id;
}

Response list(Store &store) {
  auto groups = store.read([](Database &db) { return GroupRepository(db).list(); });
  json::array answer;
  // The loop takes each group by non-const reference so that its order can be moved into the
  // answer instead of copied.
  for (auto &group : groups)
    answer.push_back(json::object{
        {"id", id_text(group.id)}, {"name", group.name}, {"order", std::move(group.order)}});
  return json_response(200, json::object{{"groups", std::move(answer)}});
}

Response create(Store &store, const Request &request) {
  // A body without a valid name throws here, before the write begins.
  std::string name = required_name(json_body(request), "name");
  auto id = store.write([&](Database &db) { return GroupRepository(db).create(name, now_iso()); });
  return json_response(201, json::object{{"id", id_text(id)}});
}

Response rename(Store &store, const Request &request, const std::string &segment) {
  std::int64_t id = group_id_of(segment);
  std::string name = required_name(json_body(request), "name");
  // The repository returns false when no group has this id, which becomes a 404; the new name and
  // the time of the change are passed together.
  if (!store.write([&](Database &db) { return GroupRepository(db).rename(id, name, now_iso()); }))
    throw ApiError(404, "Группа не найдена");
  return json_response(200, json::object{{"id", id_text(id)}, {"success", true}});
}

// The group's templates stay, ungrouped.
Response remove(Store &store, const std::string &segment) {
  std::int64_t id = group_id_of(segment);
  // Deleting a group that is already gone therefore answers 404 as well.
  if (!store.write([&](Database &db) { return GroupRepository(db).remove(id); }))
    throw ApiError(404, "Группа не найдена");
  return json_response(200, json::object{{"success", true}});
}

} // namespace

// The handlers capture the store itself and not the Resources object, so for these routes only the
// store has to outlive the router. p[0] is the text matched by "{}".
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
