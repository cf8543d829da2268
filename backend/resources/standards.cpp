#include "resources/standards.hpp"

#include "clock.hpp"
#include "common/whole_numbers.hpp"
#include "resources/json_input.hpp"
#include "store/standards.hpp"

namespace kalvor::backend {

namespace json = boost::json;

namespace {

constexpr const char *not_found = "Эталон не найден";

std::int64_t standard_id_of(const std::string &segment) {
  auto id = common::record_id(segment);
  if (!id)
    throw ApiError(404, not_found);
  return *id;
}

// A field that may be left out, but is a text when given.
std::optional<std::string> given_text(const json::object &input, std::string_view key) {
  if (!field(input, key))
    return std::nullopt;
  return required_string(input, key);
}

// The fields present in `input`, checked in the order the standards page shows them.
StandardChange standard_change(const json::object &input) {
  StandardChange change{given_text(input, "name"),
                        given_text(input, "protocol_name"),
                        given_text(input, "registry_number"),
                        given_text(input, "range"),
                        given_text(input, "accuracy"),
                        given_text(input, "valid_until")};
  if (change.name && change.name->find_first_not_of(" \t") == std::string::npos)
    throw_field_error("name", "непустая строка");
  if (change.valid_until && !change.valid_until->empty() && !is_calendar_date(*change.valid_until))
    throw_field_error("valid_until", "дата в виде ГГГГ-ММ-ДД");
  return change;
}

json::object standard_json(const StandardRecord &standard) {
  const StandardTexts &texts = standard.texts;
  return {{"id", id_text(standard.id)},
          {"name", texts.name},
          {"protocol_name", texts.protocol_name},
          {"registry_number", texts.registry_number},
          {"range", texts.range},
          {"accuracy", texts.accuracy},
          {"valid_until", texts.valid_until}};
}

Response list(Store &store) {
  auto standards = store.read([](Database &db) { return StandardRepository(db).list(); });
  json::array answer;
  for (const auto &standard : standards)
    answer.push_back(standard_json(standard));
  return json_response(200, json::object{{"standards", std::move(answer)}});
}

Response create(Store &store, const Request &request) {
  auto body = json_body(request);
  auto id = store.write([&](Database &db) { return insert_standard(db, body); });
  return json_response(201, json::object{{"id", id_text(id)}});
}

Response update(Store &store, const Request &request, const std::string &segment) {
  std::int64_t id = standard_id_of(segment);
  StandardChange change = standard_change(json_body(request));
  store.write([&](Database &db) {
    if (!StandardRepository(db).change(id, change, now_iso()))
      throw ApiError(404, not_found);
  });
  return json_response(200, json::object{{"id", id_text(id)}, {"success", true}});
}

Response remove(Store &store, const std::string &segment) {
  std::int64_t id = standard_id_of(segment);
  store.write([&](Database &db) {
    if (!StandardRepository(db).remove(id))
      throw ApiError(404, not_found);
  });
  return json_response(200, json::object{{"success", true}});
}

} // namespace

std::int64_t insert_standard(Database &db, const json::object &input) {
  StandardChange given = standard_change(input);
  if (!given.name)
    throw_field_error("name", "непустая строка");
  StandardTexts texts{*given.name,
                      given.protocol_name.value_or(""),
                      given.registry_number.value_or(""),
                      given.range.value_or(""),
                      given.accuracy.value_or(""),
                      given.valid_until.value_or("")};
  return StandardRepository(db).create(texts, now_iso());
}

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
