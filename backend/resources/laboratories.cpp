#include "resources/laboratories.hpp"

#include "clock.hpp"
#include "common/whole_numbers.hpp"
#include "resources/json_input.hpp"
#include "store/laboratories.hpp"

#include <set>

namespace kalvor::backend {

namespace json = boost::json;

namespace {

constexpr const char *lab_not_found = "Лаборатория не найдена";
constexpr const char *record_not_found = "Запись условий не найдена";
constexpr const char *duplicate_day = "Для этой лаборатории на эту дату условия уже внесены";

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
    auto *id = type.is_object() ? type.as_object().if_contains("id") : nullptr;
    if (!id || !id->is_string() || id->as_string().empty())
      continue;
    if (!ids.insert(std::string(id->as_string())).second)
      throw ApiError(400, "Поле \"condition_types\": идентификаторы типов условий повторяются");
  }
  return ids;
}

std::string new_condition_id(std::set<std::string> &used) {
  for (int number = 1;; ++number)
    if (auto id = "condition_" + std::to_string(number); used.insert(id).second)
      return id;
}

// Condition types as stored: each with a text id (one is made up where missing, unique within
// the laboratory), a name and a unit.
json::array condition_types(const json::object &body) {
  const json::array &given = required_array(body, "condition_types");
  std::set<std::string> used = given_condition_ids(given);
  json::array types;
  for (const auto &type : given) {
    if (!type.is_object())
      throw_field_error("condition_types", "список объектов {id, name, unit}");
    const auto &entry = type.as_object();
    auto id = optional_string(entry, "id");
    types.push_back(json::object{{"id", id && !id->empty() ? *id : new_condition_id(used)},
                                 {"name", required_name(entry, "name")},
                                 {"unit", optional_string(entry, "unit").value_or("")}});
  }
  return types;
}

json::object laboratory_json(const LaboratoryRecord &laboratory) {
  return {{"id", id_text(laboratory.id)},
          {"name", laboratory.name},
          {"condition_types", laboratory.condition_types}};
}

Response list_laboratories(Store &store) {
  auto laboratories = store.read([](Database &db) { return LaboratoryRepository(db).list(); });
  json::array answer;
  for (const auto &laboratory : laboratories)
    answer.push_back(laboratory_json(laboratory));
  return json_response(200, json::object{{"laboratories", std::move(answer)}});
}

Response get_laboratory(Store &store, const std::string &segment) {
  std::int64_t id = id_of(segment, lab_not_found);
  auto laboratory = store.read([&](Database &db) { return LaboratoryRepository(db).find(id); });
  if (!laboratory)
    throw ApiError(404, lab_not_found);
  return json_response(200, json::object{{"laboratory", laboratory_json(*laboratory)}});
}

Response create_laboratory(Store &store, const Request &request) {
  auto body = json_body(request);
  auto id = store.write([&](Database &db) { return insert_laboratory(db, body); });
  return json_response(201, json::object{{"id", id_text(id)}});
}

Response patch_laboratory(Store &store, const Request &request, const std::string &segment) {
  std::int64_t id = id_of(segment, lab_not_found);
  auto body = json_body(request);
  LaboratoryChange change;
  if (field(body, "name"))
    change.name = required_name(body, "name");
  if (field(body, "condition_types"))
    change.condition_types = json::serialize(condition_types(body));
  store.write([&](Database &db) {
    if (!LaboratoryRepository(db).change(id, change, now_iso()))
      throw ApiError(404, lab_not_found);
  });
  return json_response(200, json::object{{"id", id_text(id)}, {"success", true}});
}

Response delete_laboratory(Store &store, const std::string &segment) {
  std::int64_t id = id_of(segment, lab_not_found);
  store.write([&](Database &db) {
    switch (LaboratoryRepository(db).remove(id)) {
    case LaboratoryRepository::Removal::removed:
      return;
    case LaboratoryRepository::Removal::not_found:
      throw ApiError(404, lab_not_found);
    case LaboratoryRepository::Removal::has_conditions:
      throw ApiError(409, "У лаборатории есть внесённые условия; её нельзя удалить");
    }
  });
  return json_response(200, json::object{{"success", true}});
}

json::object daily_json(const DailyConditionRecord &record) {
  return {{"id", id_text(record.id)},
          {"laboratory_id", id_text(record.laboratory_id)},
          {"measurement_date", record.measurement_date},
          {"conditions", record.conditions},
          {"created_at", record.created_at},
          {"updated_at", record.updated_at}};
}

std::optional<std::string> date_parameter(const Request &request, const std::string &name) {
  auto it = request.query.find(name);
  if (it == request.query.end() || it->second.empty())
    return std::nullopt;
  if (!is_calendar_date(it->second))
    throw ApiError(400, "Параметр \"" + name + "\": ожидается дата в виде ГГГГ-ММ-ДД");
  return it->second;
}

std::optional<std::int64_t> laboratory_parameter(const Request &request) {
  auto it = request.query.find("laboratory_id");
  if (it == request.query.end() || it->second.empty())
    return std::nullopt;
  auto laboratory = common::record_id(it->second);
  if (!laboratory)
    throw ApiError(400, "Параметр \"laboratory_id\": ожидается идентификатор лаборатории");
  return laboratory;
}

Response list_daily(Store &store, const Request &request) {
  DailyConditionFilter filter{laboratory_parameter(request), date_parameter(request, "start_date"),
                              date_parameter(request, "end_date")};
  auto records =
      store.read([&](Database &db) { return DailyConditionRepository(db).list(filter); });
  json::array answer;
  for (const auto &record : records)
    answer.push_back(daily_json(record));
  return json_response(200, json::object{{"daily_conditions", std::move(answer)}});
}

Response get_daily(Store &store, const std::string &segment) {
  std::int64_t id = id_of(segment, record_not_found);
  auto record = store.read([&](Database &db) { return DailyConditionRepository(db).find(id); });
  if (!record)
    throw ApiError(404, record_not_found);
  return json_response(200, json::object{{"daily_condition", daily_json(*record)}});
}

std::string measurement_date(const json::object &body) {
  std::string date = required_string(body, "measurement_date");
  if (!is_calendar_date(date))
    throw_field_error("measurement_date", "дата в виде ГГГГ-ММ-ДД");
  return date;
}

// Turns a refusal of the store into the answer the client reads.
void require_saved(DailyConditionRepository::Outcome outcome) {
  using Outcome = DailyConditionRepository::Outcome;
  switch (outcome) {
  case Outcome::saved:
    return;
  case Outcome::not_found:
    throw ApiError(404, record_not_found);
  case Outcome::laboratory_not_found:
    throw ApiError(404, lab_not_found);
  case Outcome::day_taken:
    throw ApiError(409, duplicate_day);
  }
}

Response create_daily(Store &store, const Request &request) {
  auto body = json_body(request);
  std::int64_t laboratory = required_id(body, "laboratory_id");
  std::string date = measurement_date(body);
  std::string conditions = json::serialize(required_object(body, "conditions"));
  auto id = store.write([&](Database &db) {
    auto created = DailyConditionRepository(db).create(laboratory, date, conditions, now_iso());
    require_saved(created.outcome);
    return created.id;
  });
  return json_response(201, json::object{{"id", id_text(id)}});
}

Response patch_daily(Store &store, const Request &request, const std::string &segment) {
  std::int64_t id = id_of(segment, record_not_found);
  auto body = json_body(request);
  DailyConditionChange change;
  if (field(body, "laboratory_id"))
    change.laboratory_id = required_id(body, "laboratory_id");
  if (field(body, "measurement_date"))
    change.measurement_date = measurement_date(body);
  if (field(body, "conditions"))
    change.conditions = json::serialize(required_object(body, "conditions"));
  store.write([&](Database &db) {
    require_saved(DailyConditionRepository(db).change(id, change, now_iso()));
  });
  return json_response(200, json::object{{"id", id_text(id)}});
}

} // namespace

std::int64_t insert_laboratory(Database &db, const json::object &laboratory) {
  std::string name = required_name(laboratory, "name");
  std::string types = json::serialize(condition_types(laboratory));
  return LaboratoryRepository(db).create(name, types, now_iso());
}

void add_laboratory_routes(Router &router, Resources &resources) {
  Store &store = resources.store;
  Auth &auth = resources.auth;
  router.add("GET", "/laboratories",
             [&store](const Request &, const PathParams &) { return list_laboratories(store); });
  router.add("GET", "/laboratories/{}", [&store](const Request &, const PathParams &p) {
    return get_laboratory(store, p[0]);
  });
  router.add("POST", "/laboratories", [&store, &auth](const Request &r, const PathParams &) {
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
