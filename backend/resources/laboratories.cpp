/*
 * Serves laboratories and their daily conditions over one Store. The handlers turn path segments,
 * query parameters and the body into checked values, then run their SQL inside store.read or
 * store.write, and rows become JSON through laboratory_record and daily_record. Checks that depend
 * on stored rows, such as an existing laboratory or a free day, run in the same store.write call
 * as the change they guard. An ApiError thrown at any step, inside those calls too, is how a
 * handler refuses a request. Laboratory changes ask for the administrator in the route, before the
 * handler starts.
 */
#include "resources/laboratories.hpp"

#include "clock.hpp"
#include "common/whole_numbers.hpp"
#include "resources/json_input.hpp"
#include "store/records.hpp"

#include <set>

namespace kalvor::backend {

namespace json = boost::json;

namespace {

constexpr const char *lab_not_found = "Лаборатория не найдена";
constexpr const char *record_not_found = "Запись условий не найдена";
constexpr const char *duplicate_day = "Для этой лаборатории на эту дату условия уже внесены";

// A segment that is no record id cannot name a row, so it answers 404 with the caller's text, just
// like an id that is not found.
std::int64_t id_of(const std::string &segment, const char *not_found) {
  auto id = common::record_id(segment);
  if (!id)
    throw ApiError(404, not_found);
  return *id;
}

// The ids given in the request. Two types with one id would share their stored values.
std::set<std::string> given_condition_ids(const json::array &types) {
  std::set<std::string> ids;
  for (const auto &type : types) {
    // Entries that are no objects, and ids that are missing, empty or no strings, are passed over
    // here; condition_types judges them in its own loop.
    auto *id = type.is_object() ? type.as_object().if_contains("id") : nullptr;
    if (!id || !id->is_string() || id->as_string().empty())
      continue;
    // insert reports false in second when the id is already in the set, which means it was given
    // twice.
    if (!ids.insert(std::string(id->as_string())).second)
      throw ApiError(400, "Поле \"condition_types\": идентификаторы типов условий повторяются");
  }
  return ids;
}

// Takes the lowest free number and records it in used, so the next call moves on. With
// "condition_1" given by the client, two types without ids get "condition_2" and "condition_3".
std::string new_condition_id(std::set<std::string> &used) {
  for (int number = 1;; ++number)
    if (auto id = "condition_" + std::to_string(number); used.insert(id).second)
      return id;
}

// Condition types as stored: each with a text id (one is made up where missing, unique within
// the laboratory), a name and a unit.
json::array condition_types(const json::object &body) {
  const json::array &given = required_array(body, "condition_types");
  // All given ids are gathered before any is made up. Otherwise a first type without an id could
  // take "condition_1" while a later type brings that same id.
  std::set<std::string> used = given_condition_ids(given);
  json::array types;
  for (const auto &type : given) {
    if (!type.is_object())
      throw_field_error("condition_types", "список объектов {id, name, unit}");
    const auto &entry = type.as_object();
    auto id = optional_string(entry, "id");
    // An id that is null or "" counts as missing and gets a made-up one, while an id of another
    // type was refused just above. A missing unit is stored as "".
    types.push_back(json::object{{"id", id && !id->empty() ? *id : new_condition_id(used)},
                                 {"name", required_name(entry, "name")},
                                 {"unit", optional_string(entry, "unit").value_or("")}});
  }
  return types;
}

// Columns are read by position: a SELECT whose rows come here must list id, name and
// condition_types in this order.
json::object laboratory_record(const Statement &row) {
  return {{"id", id_text(row.integer(0))},
          {"name", row.text(1)},
          {"condition_types", json_column(row, 2)}};
}

Response list_laboratories(Store &store) {
  return store.read([](Database &db) {
    json::array laboratories;
    auto stmt = db.prepare("SELECT id, name, condition_types FROM laboratories ORDER BY id");
    while (stmt.step())
      laboratories.push_back(laboratory_record(stmt));
    return json_response(200, json::object{{"laboratories", std::move(laboratories)}});
  });
}

Response get_laboratory(Store &store, const std::string &segment) {
  std::int64_t id = id_of(segment, lab_not_found);
  return store.read([&](Database &db) {
    auto stmt = db.prepare("SELECT id, name, condition_types FROM laboratories WHERE id = ?");
    stmt.bind(1, id);
    if (!stmt.step())
      throw ApiError(404, lab_not_found);
    return json_response(200, json::object{{"laboratory", laboratory_record(stmt)}});
  });
}

Response create_laboratory(Store &store, const Request &request) {
  auto body = json_body(request);
  // insert_laboratory checks the fields inside the write call, but before it prepares its INSERT,
  // so a bad body throws with nothing inserted.
  auto id = store.write([&](Database &db) { return insert_laboratory(db, body); });
  return json_response(201, json::object{{"id", id_text(id)}});
}

Response patch_laboratory(Store &store, const Request &request, const std::string &segment) {
  std::int64_t id = id_of(segment, lab_not_found);
  auto body = json_body(request);
  // Presence decides whether a field changes. A name sent as null is not taken as "keep the old
  // one": required_name refuses it with 400.
  std::optional<std::string> name;
  if (field(body, "name"))
    name = required_name(body, "name");
  std::optional<std::string> types;
  if (field(body, "condition_types"))
    types = json::serialize(condition_types(body));
  store.write([&](Database &db) {
    // A field that was not sent is bound as NULL, and COALESCE then keeps the stored value.
    // updated_at moves even when neither field was sent.
    auto stmt = db.prepare("UPDATE laboratories SET name = COALESCE(?, name), condition_types = "
                           "COALESCE(?, condition_types), updated_at = ? WHERE id = ?");
    name ? stmt.bind(1, *name) : stmt.bind(1, nullptr);
    types ? stmt.bind(2, *types) : stmt.bind(2, nullptr);
    stmt.bind(3, now_iso()).bind(4, id).run();
    // The UPDATE doubles as the existence check: no changed row means that no laboratory has this
    // id.
    if (db.changes() == 0)
      throw ApiError(404, lab_not_found);
  });
  return json_response(200, json::object{{"id", id_text(id)}, {"success", true}});
}

// A laboratory with recorded conditions stays: deleting it would lose those records.
Response delete_laboratory(Store &store, const std::string &segment) {
  std::int64_t id = id_of(segment, lab_not_found);
  store.write([&](Database &db) {
    // Existence is checked first so that an unknown id answers 404; the DELETE itself would pass
    // silently over a missing row.
    require_row(db, "SELECT 1 FROM laboratories WHERE id = ?", id, lab_not_found);
    auto used = db.prepare("SELECT 1 FROM daily_conditions WHERE laboratory_id = ? LIMIT 1");
    used.bind(1, id);
    if (used.step())
      throw ApiError(409, "У лаборатории есть внесённые условия; её нельзя удалить");
    db.prepare("DELETE FROM laboratories WHERE id = ?").bind(1, id).run();
  });
  return json_response(200, json::object{{"success", true}});
}

// Reads six columns by position; list_daily and get_daily select them in the same order, and a new
// column has to be added to both queries.
json::object daily_record(const Statement &row) {
  return {{"id", id_text(row.integer(0))},   {"laboratory_id", id_text(row.integer(1))},
          {"measurement_date", row.text(2)}, {"conditions", json_column(row, 3)},
          {"created_at", row.text(4)},       {"updated_at", row.text(5)}};
}

// An absent and an empty parameter both give "", which the query in list_daily reads as no bound.
std::string date_parameter(const Request &request, const std::string &name) {
  auto it = request.query.find(name);
  if (it == request.query.end() || it->second.empty())
    return {};
  if (!is_calendar_date(it->second))
    throw ApiError(400, "Параметр \"" + name + "\": ожидается дата в виде ГГГГ-ММ-ДД");
  return it->second;
}

Response list_daily(Store &store, const Request &request) {
  std::optional<std::int64_t> laboratory;
  // An empty laboratory_id means all laboratories, but a malformed one is refused with 400 rather
  // than ignored, since ignoring it would list the records of every laboratory.
  if (auto it = request.query.find("laboratory_id");
      it != request.query.end() && !it->second.empty()) {
    laboratory = common::record_id(it->second);
    if (!laboratory)
      throw ApiError(400, "Параметр \"laboratory_id\": ожидается идентификатор лаборатории");
  }
  std::string start = date_parameter(request, "start_date");
  std::string end = date_parameter(request, "end_date");
  return store.read([&](Database &db) {
    // The numbered placeholders let one bound value serve both the "is it set" test and the
    // comparison. NULL turns the laboratory filter off and '' turns a date bound off. Both bounds
    // include their own day: start and end of 2025-03-05 return that day's records.
    auto stmt = db.prepare(
        "SELECT id, laboratory_id, measurement_date, conditions, created_at, updated_at "
        "FROM daily_conditions WHERE (?1 IS NULL OR laboratory_id = ?1) "
        "AND (?2 = '' OR measurement_date >= ?2) AND (?3 = '' OR measurement_date <= ?3) "
        "ORDER BY measurement_date, id");
    laboratory ? stmt.bind(1, *laboratory) : stmt.bind(1, nullptr);
    stmt.bind(2, start).bind(3, end);
    json::array records;
    while (stmt.step())
      records.push_back(daily_record(stmt));
    return json_response(200, json::object{{"daily_conditions", std::move(records)}});
  });
}

Response get_daily(Store &store, const std::string &segment) {
  std::int64_t id = id_of(segment, record_not_found);
  return store.read([&](Database &db) {
    auto stmt = db.prepare("SELECT id, laboratory_id, measurement_date, conditions, created_at, "
                           "updated_at FROM daily_conditions WHERE id = ?");
    stmt.bind(1, id);
    if (!stmt.step())
      throw ApiError(404, record_not_found);
    return json_response(200, json::object{{"daily_condition", daily_record(stmt)}});
  });
}

// The form is checked together with the calendar, so "2025-02-30" is refused with 400 although it
// looks like a date.
std::string measurement_date(const json::object &body) {
  std::string date = required_string(body, "measurement_date");
  if (!is_calendar_date(date))
    throw_field_error("measurement_date", "дата в виде ГГГГ-ММ-ДД");
  return date;
}

// Refuses with 409 when another record already holds this laboratory and day. except_id is the
// record being changed, which must not collide with itself. Call it inside the store.write that
// saves the record, so that check and change stay together.
void require_free_day(Database &db, std::int64_t laboratory, const std::string &date,
                      std::int64_t except_id) {
  auto stmt = db.prepare("SELECT 1 FROM daily_conditions WHERE laboratory_id = ? AND "
                         "measurement_date = ? AND id != ?");
  stmt.bind(1, laboratory).bind(2, date).bind(3, except_id);
  if (stmt.step())
    throw ApiError(409, duplicate_day);
}

Response create_daily(Store &store, const Request &request) {
  auto body = json_body(request);
  std::int64_t laboratory = required_id(body, "laboratory_id");
  // The body is checked in full before the write starts, so a malformed request answers 400 even
  // when its laboratory does not exist.
  std::string date = measurement_date(body);
  std::string conditions = json::serialize(required_object(body, "conditions"));
  std::string now = now_iso();
  auto id = store.write([&](Database &db) {
    require_row(db, "SELECT 1 FROM laboratories WHERE id = ?", laboratory, lab_not_found);
    // The new record has no id yet, so 0 is passed where patch_daily passes the id to leave out.
    require_free_day(db, laboratory, date, 0);
    return returned_id(
        db.prepare("INSERT INTO daily_conditions(laboratory_id, measurement_date, conditions, "
                   "created_at, updated_at) VALUES(?, ?, ?, ?, ?) RETURNING id")
            .bind(1, laboratory)
            .bind(2, date)
            .bind(3, conditions)
            .bind(4, now)
            .bind(5, now));
  });
  return json_response(201, json::object{{"id", id_text(id)}});
}

Response patch_daily(Store &store, const Request &request, const std::string &segment) {
  std::int64_t id = id_of(segment, record_not_found);
  auto body = json_body(request);
  std::optional<std::int64_t> laboratory;
  if (field(body, "laboratory_id"))
    laboratory = required_id(body, "laboratory_id");
  std::optional<std::string> date;
  if (field(body, "measurement_date"))
    date = measurement_date(body);
  std::optional<std::string> conditions;
  if (field(body, "conditions"))
    conditions = json::serialize(required_object(body, "conditions"));
  store.write([&](Database &db) {
    // The stored laboratory and day are needed even if only one of them is sent, because the pair
    // must be free as a whole. Moving a record from 2025-03-05 to 2025-03-07 without naming a
    // laboratory checks 2025-03-07 in the stored laboratory.
    auto current =
        db.prepare("SELECT laboratory_id, measurement_date FROM daily_conditions WHERE id = ?");
    current.bind(1, id);
    if (!current.step())
      throw ApiError(404, record_not_found);
    std::int64_t new_laboratory = laboratory.value_or(current.integer(0));
    std::string new_date = date.value_or(current.text(1));
    // A laboratory taken over from the stored record is not looked up again; only one named in the
    // request is.
    if (laboratory)
      require_row(db, "SELECT 1 FROM laboratories WHERE id = ?", new_laboratory, lab_not_found);
    // Passing the record's own id lets a PATCH repeat its present day, for instance to change
    // nothing but the conditions.
    require_free_day(db, new_laboratory, new_date, id);
    auto stmt = db.prepare("UPDATE daily_conditions SET laboratory_id = ?, measurement_date = ?, "
                           "conditions = COALESCE(?, conditions), updated_at = ? WHERE id = ?");
    stmt.bind(1, new_laboratory).bind(2, new_date);
    // NULL makes COALESCE keep the stored conditions. Conditions that are sent replace the old
    // object as a whole and are not merged into it.
    conditions ? stmt.bind(3, *conditions) : stmt.bind(3, nullptr);
    stmt.bind(4, now_iso()).bind(5, id).run();
  });
  return json_response(200, json::object{{"id", id_text(id)}});
}

} // namespace

// Runs on the caller's Database, so the caller decides which write it belongs to. Both checks come
// before the INSERT and throw ApiError on a bad field; the result is the id from RETURNING.
std::int64_t insert_laboratory(Database &db, const json::object &laboratory) {
  std::string name = required_name(laboratory, "name");
  std::string types = json::serialize(condition_types(laboratory));
  std::string now = now_iso();
  return returned_id(
      db.prepare("INSERT INTO laboratories(name, condition_types, created_at, updated_at) "
                 "VALUES(?, ?, ?, ?) RETURNING id")
          .bind(1, name)
          .bind(2, types)
          .bind(3, now)
          .bind(4, now));
}

// The lambdas keep references to the store and auth held by resources, so both must live as long
// as the router can call them.
void add_laboratory_routes(Router &router, Resources &resources) {
  Store &store = resources.store;
  Auth &auth = resources.auth;
  router.add("GET", "/laboratories",
             [&store](const Request &, const PathParams &) { return list_laboratories(store); });
  router.add("GET", "/laboratories/{}", [&store](const Request &, const PathParams &p) {
    return get_laboratory(store, p[0]);
  });
  router.add("POST", "/laboratories", [&store, &auth](const Request &r, const PathParams &) {
    // Asked before the body is read, so a caller without the right gets its refusal even when the
    // body is malformed.
    auth.require_admin(r);
    return create_laboratory(store, r);
  });
  router.add("PATCH", "/laboratories/{}", [&store, &auth](const Request &r, const PathParams &p) {
    auth.require_admin(r);
    return patch_laboratory(store, r, p[0]);
  });
  router.add("DELETE", "/laboratories/{}", [&store, &auth](const Request &r, const PathParams &p) {
    auth.require_admin(r);
    return delete_laboratory(store, p[0]);
  });
  router.add("GET", "/daily-conditions",
             [&store](const Request &r, const PathParams &) { return list_daily(store, r); });
  router.add("GET", "/daily-conditions/{}",
             [&store](const Request &, const PathParams &p) { return get_daily(store, p[0]); });
  router.add("POST", "/daily-conditions",
             [&store](const Request &r, const PathParams &) { return create_daily(store, r); });
  router.add("PATCH", "/daily-conditions/{}", [&store](const Request &r, const PathParams &p) {
    return patch_daily(store, r, p[0]);
  });
}

} // namespace kalvor::backend
