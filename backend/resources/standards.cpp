/*
 * Serves the list, creation, change and removal of standards directly over SQL. One table of field
 * names drives validation, the columns of an update and the keys of the listed JSON. Creation goes
 * through insert_standard, which takes an open Database so that a caller can make several inserts
 * part of one transaction.
 */
#include "resources/standards.hpp"

#include "clock.hpp"
#include "common/whole_numbers.hpp"
#include "resources/json_input.hpp"
#include "store/records.hpp"

#include <array>
#include <map>

namespace kalvor::backend {

namespace json = boost::json;

namespace {

// The order must match the columns after id in the list's SELECT, because values are paired by
// position. The names are also column names and are placed into the UPDATE text, so only fixed
// identifiers belong here.
constexpr std::array<const char *, 6> fields = {"name",  "protocol_name", "registry_number",
                                                "range", "accuracy",      "valid_until"};

std::int64_t standard_id_of(const std::string &segment) {
  auto id = common::record_id(segment);
  if (!id)
    throw ApiError(404, "Эталон не найден");
  return *id;
}

// The fields present in `input`, checked; with `complete`, missing ones become "".
std::map<std::string, std::string> standard_fields(const json::object &input, bool complete) {
  std::map<std::string, std::string> values;
  for (const char *key : fields) {
    if (field(input, key))
      values[key] = required_string(input, key);
    else if (complete)
      values[key] = "";
  }
  // A name of spaces and tabs counts as empty. The contains check comes first because operator[]
  // would add a missing key, which an update would then write.
  if (values.contains("name") && values["name"].find_first_not_of(" \t") == std::string::npos)
    throw_field_error("name", "непустая строка");
  // An empty date is accepted and means that none is given; any other text must be a real calendar
  // day.
  if (values.contains("valid_until") && !values["valid_until"].empty() &&
      !is_calendar_date(values["valid_until"]))
    throw_field_error("valid_until", "дата в виде ГГГГ-ММ-ДД");
  return values;
}

Response list(Store &store) {
  return store.read([](Database &db) {
    json::array standards;
    auto stmt = db.prepare("SELECT id, name, protocol_name, registry_number, range, accuracy, "
                           "valid_until FROM standards ORDER BY id");
    while (stmt.step()) {
      json::object standard{{"id", id_text(stmt.integer(0))}};
      // Column 0 is the id, so field i is read from column i + 1: name from 1, valid_until from 6.
      for (std::size_t i = 0; i < fields.size(); ++i)
        standard[fields[i]] = stmt.text(static_cast<int>(i) + 1);
      standards.push_back(std::move(standard));
    }
    return json_response(200, json::object{{"standards", std::move(standards)}});
  });
}

Response create(Store &store, const Request &request) {
  auto body = json_body(request);
  auto id = store.write([&](Database &db) { return insert_standard(db, body); });
  return json_response(201, json::object{{"id", id_text(id)}});
}

Response update(Store &store, const Request &request, const std::string &segment) {
  std::int64_t id = standard_id_of(segment);
  // Absent fields stay out of the map, so the loop below leaves their columns alone.
  auto values = standard_fields(json_body(request), false);
  store.write([&](Database &db) {
    for (const auto &[key, value] : values)
      db.prepare("UPDATE standards SET " + key + " = ? WHERE id = ?")
          .bind(1, value)
          .bind(2, id)
          .run();
    // This runs even when the body has no known field, and it has to stay last: changes() reports
    // on the latest statement, so zero means that no row has this id. The exception then ends the
    // write.
    db.prepare("UPDATE standards SET updated_at = ? WHERE id = ?")
        .bind(1, now_iso())
        .bind(2, id)
        .run();
    if (db.changes() == 0)
      throw ApiError(404, "Эталон не найден");
  });
  return json_response(200, json::object{{"id", id_text(id)}, {"success", true}});
}

Response remove(Store &store, const std::string &segment) {
  std::int64_t id = standard_id_of(segment);
  store.write([&](Database &db) {
    db.prepare("DELETE FROM standards WHERE id = ?").bind(1, id).run();
    // Deleting an unknown id is no SQL error, so the row count is what reveals it.
    if (db.changes() == 0)
      throw ApiError(404, "Эталон не найден");
  });
  return json_response(200, json::object{{"success", true}});
}

} // namespace

// Fields left out of the input are stored as empty strings, but a name is required. Both
// timestamps take the same value, so a new record has equal creation and update times.
std::int64_t insert_standard(Database &db, const json::object &input) {
  auto values = standard_fields(input, true);
  if (!field(input, "name"))
    throw_field_error("name", "непустая строка");
  std::string now = now_iso();
  return returned_id(
      db.prepare("INSERT INTO standards(name, protocol_name, registry_number, range, accuracy, "
                 "valid_until, created_at, updated_at) VALUES(?, ?, ?, ?, ?, ?, ?, ?) RETURNING id")
          .bind(1, values["name"])
          .bind(2, values["protocol_name"])
          .bind(3, values["registry_number"])
          .bind(4, values["range"])
          .bind(5, values["accuracy"])
          .bind(6, values["valid_until"])
          .bind(7, now)
          .bind(8, now));
}

// The handlers hold a reference to the store, which therefore has to outlive the router's routes.
void add_standard_routes(Router &router, Resources &resources) {
  Store &store = resources.store;
  router.add("GET", "/standards",
             [&store](const Request &, const PathParams &) { return list(store); });
  router.add("POST", "/standards",
             [&store](const Request &r, const PathParams &) { return create(store, r); });
  router.add("PATCH", "/standards/{}",
             [&store](const Request &r, const PathParams &p) { return update(store, r, p[0]); });
  router.add("DELETE", "/standards/{}",
             [&store](const Request &, const PathParams &p) { return remove(store, p[0]); });
}

} // namespace kalvor::backend
