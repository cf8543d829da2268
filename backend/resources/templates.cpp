#include "resources/templates.hpp"

#include "clock.hpp"
#include "common/whole_numbers.hpp"
#include "http/text_chunks.hpp"
#include "memory.hpp"
#include "resources/elements.hpp"
#include "resources/json_input.hpp"
#include "store/records.hpp"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace kalvor::backend {

namespace json = boost::json;

namespace {

constexpr const char *template_columns =
    R"(id, name, description, elements, group_id, "order", created_at, updated_at)";

struct AttributeValue {
  std::int64_t attribute_id;
  std::string value;
};

// The fields of a create or update body; a field left out stays nullopt.
struct TemplateFields {
  std::optional<std::string> name;
  std::optional<json::value> description;           // text or null
  std::optional<json::value> elements;              // object or null
  std::optional<std::optional<std::int64_t>> group; // nullopt inside: no group
  std::optional<json::value> order;                 // number or null
  std::optional<std::vector<AttributeValue>> attributes;
};

std::optional<std::int64_t> group_reference(const json::value &value, std::string_view key) {
  if (value.is_null() || (value.is_string() && value.as_string() == "ungroup"))
    return std::nullopt;
  auto id = id_value(value);
  if (!id)
    throw_field_error(key, "идентификатор группы, \"ungroup\" или null");
  return id;
}

std::vector<AttributeValue> attribute_values(const json::value &list, std::string_view key) {
  if (!list.is_array())
    throw_field_error(key, "список значений атрибутов");
  std::vector<AttributeValue> values;
  for (const auto &entry : list.as_array()) {
    if (!entry.is_object())
      throw_field_error(key, "список объектов {attribute_id, value}");
    values.push_back({required_id(entry.as_object(), "attribute_id"),
                      required_string(entry.as_object(), "value")});
  }
  return values;
}

TemplateFields template_fields(const json::object &body) {
  TemplateFields fields;
  if (field(body, "name"))
    fields.name = required_name(body, "name");
  if (auto *v = field(body, "description")) {
    if (!v->is_null() && !v->is_string())
      throw_field_error("description", "строка или null");
    fields.description = *v;
  }
  if (auto *v = field(body, "elements")) {
    if (!v->is_null() && !v->is_object())
      throw_field_error("elements", "объект элементов или null");
    fields.elements = *v;
  }
  if (auto *v = field(body, "group_id"))
    fields.group = group_reference(*v, "group_id");
  if (auto *v = field(body, "order")) {
    if (!v->is_null() && !v->is_number())
      throw_field_error("order", "число или null");
    fields.order = *v;
  }
  if (auto *v = field(body, "attributes"))
    fields.attributes = attribute_values(*v, "attributes");
  return fields;
}

void require_group(Database &db, const std::optional<std::int64_t> &group) {
  if (group)
    require_row(db, "SELECT 1 FROM groups WHERE id = ?", *group, "Группа не найдена");
}

json::value next_order(Database &db, const std::optional<std::int64_t> &group) {
  auto stmt = db.prepare(
      R"(SELECT COALESCE(MAX("order"), 0) + 1 FROM templates WHERE group_id IS ? AND deleted_at IS NULL)");
  group ? stmt.bind(1, *group) : stmt.bind(1, nullptr);
  stmt.step();
  return nullable_number(stmt, 0);
}

// Replaces the template's values, keeping the times of values that stay.
void replace_attributes(Database &db, std::int64_t template_id,
                        const std::vector<AttributeValue> &values, const std::string &now) {
  struct Kept {
    std::string value, created_at, updated_at;
  };
  std::map<std::int64_t, Kept> before;
  auto old = db.prepare("SELECT attribute_id, value, created_at, updated_at FROM "
                        "template_attributes WHERE template_id = ?");
  old.bind(1, template_id);
  while (old.step())
    before[old.integer(0)] = {old.text(1), old.text(2), old.text(3)};
  db.prepare("DELETE FROM template_attributes WHERE template_id = ?").bind(1, template_id).run();

  std::map<std::int64_t, std::string> after; // a later entry for the same attribute wins
  for (const auto &entry : values)
    after[entry.attribute_id] = entry.value;
  for (const auto &[attribute_id, value] : after) {
    require_row(db, "SELECT 1 FROM attributes WHERE id = ?", attribute_id,
                "Атрибут " + id_text(attribute_id) + " не найден");
    auto kept = before.find(attribute_id);
    bool same = kept != before.end() && kept->second.value == value;
    db.prepare("INSERT INTO template_attributes(template_id, attribute_id, value, created_at, "
               "updated_at) VALUES(?, ?, ?, ?, ?)")
        .bind(1, template_id)
        .bind(2, attribute_id)
        .bind(3, value)
        .bind(4, kept != before.end() ? kept->second.created_at : now)
        .bind(5, same ? kept->second.updated_at : now)
        .run();
  }
}

void copy_attributes(Database &db, std::int64_t from, std::int64_t to, const std::string &now) {
  db.prepare("INSERT INTO template_attributes(template_id, attribute_id, value, created_at, "
             "updated_at) SELECT ?, attribute_id, value, ?, ? FROM template_attributes "
             "WHERE template_id = ?")
      .bind(1, to)
      .bind(2, now)
      .bind(3, now)
      .bind(4, from)
      .run();
}

// Attribute values of every live template (or only of `only`), keyed by template id.
std::map<std::int64_t, json::array> attribute_lists(Database &db,
                                                    std::optional<std::int64_t> only) {
  auto stmt = db.prepare(
      "SELECT v.template_id, a.id, a.name, a.is_required, v.value, v.created_at, v.updated_at "
      "FROM template_attributes v JOIN attributes a ON a.id = v.attribute_id "
      "WHERE ? IS NULL OR v.template_id = ? ORDER BY a.id");
  if (only)
    stmt.bind(1, *only).bind(2, *only);
  else
    stmt.bind(1, nullptr).bind(2, nullptr);
  std::map<std::int64_t, json::array> lists;
  while (stmt.step())
    lists[stmt.integer(0)].push_back(json::object{{"attribute_id", id_text(stmt.integer(1))},
                                                  {"attribute_name", stmt.text(2)},
                                                  {"is_required", stmt.integer(3) != 0},
                                                  {"value", stmt.text(4)},
                                                  {"created_at", stmt.text(5)},
                                                  {"updated_at", stmt.text(6)}});
  return lists;
}

json::object template_record(const Statement &row, json::array attributes) {
  return {
      {"id", id_text(row.integer(0))},
      {"name", row.text(1)},
      {"description", nullable_text(row, 2)},
      {"elements", json_column(row, 3)},
      {"group_id", row.is_null(4) ? json::value(nullptr) : json::value(id_text(row.integer(4)))},
      {"order", nullable_number(row, 5)},
      {"created_at", row.text(6)},
      {"updated_at", row.text(7)},
      {"attributes", std::move(attributes)}};
}

// Null when the template has no elements; throws 404 for a missing or deleted template.
json::value stored_elements(Database &db, std::int64_t id) {
  auto stmt = db.prepare("SELECT elements FROM templates WHERE id = ? AND deleted_at IS NULL");
  stmt.bind(1, id);
  if (!stmt.step())
    throw ApiError(404, "Шаблон не найден");
  return json_column(stmt, 0);
}

std::string elements_text(const json::value &elements) { return json::serialize(elements); }

std::int64_t insert_template(Database &db, const std::string &name, const json::value &description,
                             const json::value &elements, std::optional<std::int64_t> group,
                             const json::value &order, const std::string &now) {
  auto stmt = db.prepare(R"(INSERT INTO templates(name, description, elements, group_id, "order",
                            created_at, updated_at) VALUES(?, ?, ?, ?, ?, ?, ?) RETURNING id)");
  stmt.bind(1, name);
  bind_nullable_text(stmt, 2, description);
  elements.is_null() ? stmt.bind(3, nullptr) : stmt.bind(3, elements_text(elements));
  group ? stmt.bind(4, *group) : stmt.bind(4, nullptr);
  bind_number(stmt, 5, order);
  stmt.bind(6, now).bind(7, now);
  return returned_id(stmt);
}

void update_column(Database &db, std::int64_t id, const std::string &column,
                   const std::function<void(Statement &)> &bind_value) {
  auto stmt = db.prepare("UPDATE templates SET " + column + " = ? WHERE id = ?");
  bind_value(stmt);
  stmt.bind(2, id);
  stmt.run();
}

void copy_latest_file(Database &db, std::int64_t from, std::int64_t to, const std::string &now) {
  db.prepare("INSERT INTO files(template_id, name, content, size, cells, created_at, updated_at) "
             "SELECT ?, name, content, size, cells, ?, ? FROM files WHERE template_id = ? AND "
             "deleted_at IS NULL ORDER BY updated_at DESC, id DESC LIMIT 1")
      .bind(1, to)
      .bind(2, now)
      .bind(3, now)
      .bind(4, from)
      .run();
}

void copy_sheets(Database &db, std::int64_t from, std::int64_t to, bool without_report,
                 const std::string &now) {
  db.prepare("INSERT INTO sheets(template_id, name, cells, created_at, updated_at) "
             "SELECT ?, name, cells, ?, ? FROM sheets WHERE template_id = ? AND "
             "NOT (? AND name IN ('L', 'Report'))")
      .bind(1, to)
      .bind(2, now)
      .bind(3, now)
      .bind(4, from)
      .bind(5, std::int64_t{without_report})
      .run();
}

// The version the writer last read, from If-Match ("<updated_at>", quotes and W/ optional).
std::optional<std::string> expected_version(const Request &request) {
  std::string header = request.header("if-match");
  std::string_view tag = header;
  auto first = tag.find_first_not_of(" \t");
  if (first == std::string_view::npos)
    return std::nullopt;
  tag = tag.substr(first, tag.find_last_not_of(" \t") - first + 1);
  if (tag.starts_with("W/"))
    tag.remove_prefix(2);
  if (tag.size() >= 2 && tag.front() == '"' && tag.back() == '"')
    tag = tag.substr(1, tag.size() - 2);
  return std::string(tag);
}

// A template's updated_at is its version: every write moves it to a strictly later time.
std::string stored_version(Database &db, std::int64_t id) {
  auto stmt = db.prepare("SELECT updated_at FROM templates WHERE id = ?");
  stmt.bind(1, id);
  if (!stmt.step())
    throw ApiError(404, "Шаблон не найден");
  return stmt.text(0);
}

void require_version(const std::optional<std::string> &expected, const std::string &stored) {
  if (expected && *expected != "*" && *expected != stored)
    throw ApiError(412, "Шаблон изменён в другом окне или другим администратором");
}

std::string next_version(Database &db, std::int64_t id) {
  std::string version = time_after(stored_version(db, id));
  update_column(db, id, "updated_at", [&](Statement &s) { s.bind(1, version); });
  return version;
}

std::int64_t template_id_of(const std::string &segment) {
  auto id = common::record_id(segment);
  if (!id)
    throw ApiError(404, "Шаблон не найден");
  return *id;
}

// {"templates": [...]}, serialized one record at a time: the list can run to tens of megabytes,
// and a document of all records would take several times that.
std::string serialized_list(Database &db) {
  auto attributes = attribute_lists(db, std::nullopt);
  TextChunks text;
  text.append(R"({"templates":[)");
  auto stmt = db.prepare(std::string("SELECT ") + template_columns +
                         " FROM templates WHERE deleted_at IS NULL ORDER BY id");
  for (bool first = true; stmt.step(); first = false) {
    if (!first)
      text.append(",");
    auto id = stmt.integer(0);
    text.append(json::serialize(template_record(stmt, std::move(attributes[id]))));
    attributes.erase(id);
  }
  text.append("]}");
  return std::move(text).join();
}

// One instance serves every template route and holds the list they answer most often.
class Templates {
public:
  Templates(Store &store, Auth &auth) : store_(store), auth_(auth) {}

  Response list();
  Response get(const std::string &id);
  Response create(const Request &request);
  Response patch(const Request &request, const std::string &id);
  Response copy(const Request &request);
  Response remove(const std::string &id);
  Response list_deleted(const Request &request);
  Response restore(const Request &request, const std::string &id);

private:
  Store &store_;
  Auth &auth_;
  // The catalogue asks for the whole list often and it only changes with a write.
  std::mutex cache_mutex_;
  std::uint64_t cached_generation_ = 0;
  std::shared_ptr<const std::string> cached_list_;
};

} // namespace

void require_live_template(Database &db, std::int64_t id) {
  require_row(db, "SELECT 1 FROM templates WHERE id = ? AND deleted_at IS NULL", id,
              "Шаблон не найден");
}

Response Templates::list() {
  std::lock_guard lock(cache_mutex_);
  return store_.read([&](Database &db) {
    const auto generation = generation_of(db);
    if (cached_list_ && cached_generation_ == generation)
      return json_response(200, cached_list_);
    // Answers still being sent keep the old copy; the cache lets it go before building the next.
    cached_list_.reset();
    cached_generation_ = generation;
    cached_list_ = std::make_shared<const std::string>(serialized_list(db));
    release_free_memory();
    return json_response(200, cached_list_);
  });
}

Response Templates::get(const std::string &segment) {
  std::int64_t id = template_id_of(segment);
  return store_.read([&](Database &db) {
    auto stmt = db.prepare(std::string("SELECT ") + template_columns +
                           " FROM templates WHERE id = ? AND deleted_at IS NULL");
    stmt.bind(1, id);
    if (!stmt.step())
      throw ApiError(404, "Шаблон не найден");
    return json_response(
        200, json::object{{"template", template_record(stmt, attribute_lists(db, id)[id])}});
  });
}

Response Templates::create(const Request &request) {
  auto body = json_body(request);
  std::string name = required_name(body, "name");
  TemplateFields fields = template_fields(body);
  std::string now = now_iso();
  auto id = store_.write([&](Database &db) {
    auto group = fields.group.value_or(std::nullopt);
    require_group(db, group);
    json::value order = fields.order ? *fields.order : next_order(db, group);
    auto id = insert_template(db, name, fields.description.value_or(nullptr),
                              fields.elements.value_or(nullptr), group, order, now);
    if (fields.attributes)
      replace_attributes(db, id, *fields.attributes, now);
    return id;
  });
  return json_response(201, json::object{{"id", id_text(id)}});
}

Response Templates::patch(const Request &request, const std::string &segment) {
  std::int64_t id = template_id_of(segment);
  auto body = json_body(request);
  const json::value *sent_elements = field(body, "elements");
  bool admin = sent_elements && auth_.is_admin(request);
  // Before validation, so that a client without a session learns nothing from it.
  if (sent_elements && !admin)
    store_.read([&](Database &db) {
      auto stored = stored_elements(db, id);
      if (!same_elements(&stored, *sent_elements))
        Auth::refuse_non_admin();
    });
  TemplateFields fields = template_fields(body);
  auto expected = expected_version(request);
  std::string now = now_iso();
  auto version = store_.write([&](Database &db) {
    // Compared inside the transaction: the elements and the version checked are exactly those
    // this write replaces.
    auto stored = stored_elements(db, id);
    if (fields.elements && !admin && !same_elements(&stored, *fields.elements))
      Auth::refuse_non_admin();
    require_version(expected, stored_version(db, id));
    if (fields.name)
      update_column(db, id, "name", [&](Statement &s) { s.bind(1, *fields.name); });
    if (fields.description)
      update_column(db, id, "description",
                    [&](Statement &s) { bind_nullable_text(s, 1, *fields.description); });
    if (fields.elements)
      update_column(db, id, "elements", [&](Statement &s) {
        fields.elements->is_null() ? s.bind(1, nullptr)
                                   : s.bind(1, elements_text(*fields.elements));
      });
    if (fields.group) {
      require_group(db, *fields.group);
      update_column(db, id, "group_id", [&](Statement &s) {
        *fields.group ? s.bind(1, **fields.group) : s.bind(1, nullptr);
      });
    }
    if (fields.order)
      update_column(db, id, R"("order")", [&](Statement &s) { bind_number(s, 1, *fields.order); });
    if (fields.attributes)
      replace_attributes(db, id, *fields.attributes, now);
    return next_version(db, id);
  });
  return json_response(
      200, json::object{{"id", id_text(id)}, {"success", true}, {"updated_at", version}});
}

Response Templates::copy(const Request &request) {
  auto body = json_body(request);
  std::int64_t source = required_id(body, "template_id");
  std::string name = required_name(body, "new_name");
  auto description = optional_string(body, "new_description");
  std::optional<std::vector<AttributeValue>> attributes;
  if (auto *v = field(body, "new_attributes"); v && !v->is_null())
    attributes = attribute_values(*v, "new_attributes");
  std::optional<std::int64_t> group;
  if (auto *v = field(body, "group_id"))
    group = group_reference(*v, "group_id");
  bool first_sheet_empty = optional_bool(body, "copy_first_sheet_empty", false);

  std::string now = now_iso();
  auto id = store_.write([&](Database &db) {
    auto elements = stored_elements(db, source);
    require_group(db, group);
    auto id = insert_template(db, name, description ? json::value(*description) : nullptr, elements,
                              group, next_order(db, group), now);
    if (attributes)
      replace_attributes(db, id, *attributes, now);
    else
      copy_attributes(db, source, id, now);
    if (!first_sheet_empty)
      copy_latest_file(db, source, id, now);
    copy_sheets(db, source, id, first_sheet_empty, now);
    return id;
  });
  return json_response(201, json::object{{"new_template_id", id_text(id)}});
}

Response Templates::remove(const std::string &segment) {
  std::int64_t id = template_id_of(segment);
  store_.write([&](Database &db) {
    require_live_template(db, id);
    db.prepare("UPDATE templates SET deleted_at = ? WHERE id = ?")
        .bind(1, now_iso())
        .bind(2, id)
        .run();
    next_version(db, id);
  });
  return json_response(200, json::object{{"success", true}});
}

Response Templates::list_deleted(const Request &request) {
  auth_.require_admin(request);
  return store_.read([&](Database &db) {
    auto attributes = attribute_lists(db, std::nullopt);
    json::array templates;
    auto stmt = db.prepare(std::string("SELECT ") + template_columns +
                           ", deleted_at FROM templates WHERE deleted_at IS NOT NULL "
                           "ORDER BY deleted_at DESC, id DESC");
    while (stmt.step()) {
      auto record = template_record(stmt, std::move(attributes[stmt.integer(0)]));
      record["deleted_at"] = stmt.text(8);
      templates.push_back(std::move(record));
    }
    return json_response(200, json::object{{"templates", std::move(templates)}});
  });
}

// Elements and attribute values never left the template. Its files and saved sheets come back
// with it because their lists leave out only those of deleted templates; a file deleted on its
// own keeps its own mark.
Response Templates::restore(const Request &request, const std::string &segment) {
  auth_.require_admin(request);
  std::int64_t id = template_id_of(segment);
  store_.write([&](Database &db) {
    auto stmt = db.prepare("SELECT deleted_at FROM templates WHERE id = ?");
    stmt.bind(1, id);
    if (!stmt.step())
      throw ApiError(404, "Шаблон не найден");
    if (stmt.is_null(0))
      throw ApiError(409, "Шаблон не удалён");
    db.prepare(
          "UPDATE templates SET deleted_at = NULL, "
          "group_id = (SELECT g.id FROM groups g WHERE g.id = templates.group_id) WHERE id = ?")
        .bind(1, id)
        .run();
    next_version(db, id);
  });
  return json_response(200, json::object{{"id", id_text(id)}, {"success", true}});
}

void add_template_routes(Router &router, Resources &resources) {
  auto templates = std::make_shared<Templates>(resources.store, resources.auth);
  router.add("GET", "/templates",
             [templates](const Request &, const PathParams &) { return templates->list(); });
  router.add("POST", "/templates",
             [templates](const Request &r, const PathParams &) { return templates->create(r); });
  router.add("POST", "/templates/copy",
             [templates](const Request &r, const PathParams &) { return templates->copy(r); });
  // Before "/templates/{}", which would take "deleted" for an id.
  router.add("GET", "/templates/deleted", [templates](const Request &r, const PathParams &) {
    return templates->list_deleted(r);
  });
  router.add("GET", "/templates/{}",
             [templates](const Request &, const PathParams &p) { return templates->get(p[0]); });
  router.add("POST", "/templates/{}/restore", [templates](const Request &r, const PathParams &p) {
    return templates->restore(r, p[0]);
  });
  router.add("PATCH", "/templates/{}", [templates](const Request &r, const PathParams &p) {
    return templates->patch(r, p[0]);
  });
  router.add("DELETE", "/templates/{}",
             [templates](const Request &, const PathParams &p) { return templates->remove(p[0]); });
}

} // namespace kalvor::backend
