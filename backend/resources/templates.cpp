/*
 * Answers the template routes: a JSON body is turned into typed fields before any write starts,
 * then applied through the repositories within a single store write, so that an ApiError thrown
 * midway leaves nothing half done. A template's updated_at doubles as its version; patch compares
 * it with If-Match, and patch, delete and restore move it forward. The list of live templates is
 * kept as ready text and rebuilt once the database generation differs from the one it was built
 * for.
 */
#include "resources/templates.hpp"

#include "clock.hpp"
#include "common/whole_numbers.hpp"
#include "http/text_chunks.hpp"
#include "memory.hpp"
#include "resources/elements.hpp"
#include "resources/json_input.hpp"
#include "store/templates.hpp"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace kalvor::backend {

namespace json = boost::json;

namespace {

// Attribute id → value; a later entry for the same attribute wins.
using AttributeValues = std::map<std::int64_t, std::string>;

// The fields of a create or update body; a field left out stays nullopt.
struct TemplateFields {
  std::optional<std::string> name;
  std::optional<std::optional<std::string>> description; // nullopt inside: no description
  std::optional<json::value> elements;                   // object or null
  std::optional<std::optional<std::int64_t>> group;      // nullopt inside: no group
  // Kept as JSON so that whole and fractional positions come back as they were sent: 5 stays 5 and
  // 2.5 stays 2.5.
  std::optional<json::value> order;                      // number or null
  // An empty map is not the same as nullopt: it removes the template's stored values, while
  // nullopt leaves them alone.
  std::optional<AttributeValues> attributes;
};

[[noreturn]] void template_not_found() { throw ApiError(404, "Шаблон не найден"); }

// Null and "ungroup" both mean no group. This checks only the form of the id; whether the group
// exists needs the database and is left to require_group.
std::optional<std::int64_t> group_reference(const json::value &value, std::string_view key) {
  if (value.is_null() || (value.is_string() && value.as_string() == "ungroup"))
    return std::nullopt;
  auto id = id_value(value);
  if (!id)
    throw_field_error(key, "идентификатор группы, \"ungroup\" или null");
  return id;
}

// The key is a parameter because create and patch read "attributes" while copy reads
// "new_attributes". Faults inside an entry are reported under the entry's own field instead.
AttributeValues attribute_values(const json::value &list, std::string_view key) {
  if (!list.is_array())
    throw_field_error(key, "список значений атрибутов");
  AttributeValues values;
  for (const auto &entry : list.as_array()) {
    if (!entry.is_object())
      throw_field_error(key, "список объектов {attribute_id, value}");
    // The id first: an entry missing both fields names its id, not its value.
    std::int64_t attribute = required_id(entry.as_object(), "attribute_id");
    // Plain assignment settles duplicates: entries (5, "a") and (5, "b") leave 5 with "b".
    values[attribute] = required_string(entry.as_object(), "value");
  }
  return values;
}

// Keeps a field that was left out apart from one sent as null. A missing description leaves the
// outer optional empty and patch does not touch the stored one; {"description": null} fills the
// outer optional with an empty inner one, and patch clears it.
TemplateFields template_fields(const json::object &body) {
  TemplateFields fields;
  if (field(body, "name"))
    fields.name = required_name(body, "name");
  if (auto *v = field(body, "description")) {
    if (!v->is_null() && !v->is_string())
      throw_field_error("description", "строка или null");
    // Both branches have the type std::optional<std::string>, so null still fills the outer
    // optional. Assigning a bare std::nullopt would empty the outer one and read as a field left
    // out.
    fields.description = v->is_string() ? std::optional(std::string(v->as_string())) : std::nullopt;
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

// Called inside the write that stores the reference, so the check and the stored group id belong
// to the same transaction.
void require_group(TemplateRepository &templates, const std::optional<std::int64_t> &group) {
  if (group && !templates.group_exists(*group))
    throw ApiError(404, "Группа не найдена");
}

void replace_attributes(Database &db, std::int64_t template_id, const AttributeValues &values,
                        const std::string &now) {
  // replace hands back an id it does not know, if the list has one. Throwing then abandons the
  // surrounding write, including changes already made to the template's other fields.
  if (auto unknown = TemplateAttributeValues(db).replace(template_id, values, now))
    throw ApiError(404, "Атрибут " + id_text(*unknown) + " не найден");
}

json::array attributes_json(const std::vector<TemplateAttributeValue> &values) {
  json::array list;
  for (const auto &value : values)
    list.push_back(json::object{{"attribute_id", id_text(value.attribute_id)},
                                {"attribute_name", value.attribute_name},
                                {"is_required", value.is_required},
                                {"value", value.value},
                                {"created_at", value.created_at},
                                {"updated_at", value.updated_at}});
  return list;
}

// The template's values as JSON, taken out of `values` since each template is answered once.
json::array take_attributes(std::map<std::int64_t, std::vector<TemplateAttributeValue>> &values,
                            std::int64_t template_id) {
  // A template without values has no entry in the map and answers an empty list, not null.
  auto found = values.find(template_id);
  if (found == values.end())
    return {};
  json::array list = attributes_json(found->second);
  values.erase(found);
  return list;
}

// Consumes the record, so a caller must read whatever else it needs from it beforehand, as
// serialized_list does with the id. Ids go out as text.
json::object template_json(TemplateRecord &&record, json::array attributes) {
  return {{"id", id_text(record.id)},
          {"name", std::move(record.name)},
          {"description", record.description ? json::value(*record.description) : nullptr},
          {"elements", std::move(record.elements)},
          {"group_id", record.group_id ? json::value(id_text(*record.group_id)) : nullptr},
          {"order", std::move(record.order)},
          {"created_at", std::move(record.created_at)},
          {"updated_at", std::move(record.updated_at)},
          {"attributes", std::move(attributes)}};
}

// Null when the template has no elements; 404 for a missing or deleted template.
json::value live_elements(TemplateRepository &templates, std::int64_t id) {
  // Two different absences meet here: an empty optional means there is no live template, while a
  // JSON null inside it means a live template without elements.
  auto elements = templates.live_elements(id);
  if (!elements)
    template_not_found();
  return std::move(*elements);
}

// The version the writer last read, from If-Match ("<updated_at>", quotes and W/ optional).
std::optional<std::string> expected_version(const Request &request) {
  std::string header = request.header("if-match");
  std::string_view tag = header;
  auto first = tag.find_first_not_of(" \t");
  // A blank header sets no condition, the same as sending none.
  if (first == std::string_view::npos)
    return std::nullopt;
  tag = tag.substr(first, tag.find_last_not_of(" \t") - first + 1);
  if (tag.starts_with("W/"))
    tag.remove_prefix(2);
  // The size check keeps a lone quote from counting as both the opening and the closing one. A tag
  // of two quotes gives an empty string, which is still a condition and equals no stored time, so
  // it is refused, unlike a missing header.
  if (tag.size() >= 2 && tag.front() == '"' && tag.back() == '"')
    tag = tag.substr(1, tag.size() - 2);
  // Copied because the view points into the local header string.
  return std::string(tag);
}

// A template's updated_at is its version: every write moves it to a strictly later time.
std::string stored_version(TemplateRepository &templates, std::int64_t id) {
  // Has to find deleted templates too: remove and restore both come here through next_version, and
  // remove does so after marking the template.
  auto version = templates.version(id);
  if (!version)
    template_not_found();
  return *version;
}

// Versions are compared as text for equality, not by time, so a later time than the stored one is
// refused as well. "*" accepts whatever version is stored.
void require_version(const std::optional<std::string> &expected, const std::string &stored) {
  if (expected && *expected != "*" && *expected != stored)
    throw ApiError(412, "Шаблон изменён в другом окне или другим администратором");
}

// Builds on the stored version and not on the clock alone, so the version grows even if the clock
// stands behind it. Call it in the same write as the change, or readers could see new content
// under the old version.
std::string next_version(TemplateRepository &templates, std::int64_t id) {
  std::string version = time_after(stored_version(templates, id));
  templates.set_version(id, version);
  return version;
}

// A segment that is no record id answers 404 like an unknown id, not 400.
std::int64_t template_id_of(const std::string &segment) {
  auto id = common::record_id(segment);
  if (!id)
    template_not_found();
  return *id;
}

// {"templates": [...]}, serialized one record at a time: the list can run to tens of megabytes,
// and a document of all records would take several times that.
std::string serialized_list(Database &db) {
  // Values for all templates are read in one go, then handed out record by record. Those of
  // deleted templates are in the map too and simply stay there.
  auto attributes = TemplateAttributeValues(db).by_template();
  TextChunks text;
  text.append(R"({"templates":[)");
  bool first = true;
  TemplateRepository(db).each_live([&](TemplateRecord &&record) {
    if (!first)
      text.append(",");
    first = false;
    auto values = take_attributes(attributes, record.id);
    text.append(json::serialize(template_json(std::move(record), std::move(values))));
  });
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
  // Both are references, so the store and the auth object must outlive the handlers that share
  // this instance.
  Store &store_;
  Auth &auth_;
  // The catalogue asks for the whole list often and it only changes with a write.
  std::mutex cache_mutex_;
  // Means something only while cached_list_ is set; list checks the pointer first.
  std::uint64_t cached_generation_ = 0;
  // Shared so that an answer can go on sending the text after the cache has dropped it, without a
  // copy per request.
  std::shared_ptr<const std::string> cached_list_;
};

} // namespace

void require_live_template(Database &db, std::int64_t id) {
  if (!TemplateRepository(db).is_live(id))
    template_not_found();
}

Response Templates::list() {
  // Held through the rebuild, so requests arriving together after a write wait for one new list
  // instead of each building its own.
  std::lock_guard lock(cache_mutex_);
  return store_.read([&](Database &db) {
    // Taken in the same read as the records, so the number and the list describe the same state.
    const auto generation = generation_of(db);
    if (cached_list_ && cached_generation_ == generation)
      return json_response(200, cached_list_);
    // Answers still being sent keep the old copy; the cache lets it go before building the next.
    cached_list_.reset();
    // Setting this before the list is built does no harm if building throws: the pointer is
    // already empty, so the next request builds again.
    cached_generation_ = generation;
    cached_list_ = std::make_shared<const std::string>(serialized_list(db));
    release_free_memory();
    return json_response(200, cached_list_);
  });
}

Response Templates::get(const std::string &segment) {
  std::int64_t id = template_id_of(segment);
  return store_.read([&](Database &db) {
    auto record = TemplateRepository(db).find_live(id);
    if (!record)
      template_not_found();
    auto attributes = TemplateAttributeValues(db).by_template(id);
    return json_response(
        200, json::object{
                 {"template", template_json(std::move(*record), take_attributes(attributes, id))}});
  });
}

Response Templates::create(const Request &request) {
  auto body = json_body(request);
  // Asked for separately because template_fields accepts a body without a name, which suits patch
  // but not create.
  std::string name = required_name(body, "name");
  TemplateFields fields = template_fields(body);
  std::string now = now_iso();
  auto id = store_.write([&](Database &db) {
    TemplateRepository templates(db);
    // Folds the two levels into one: a group left out and a group sent as null both mean no group
    // here.
    auto group = fields.group.value_or(std::nullopt);
    require_group(templates, group);
    // Only an order left out is replaced by the next one in the group; an order sent as null is
    // passed on as null.
    json::value order = fields.order ? *fields.order : templates.next_order(group);
    auto id = templates.create({name, fields.description.value_or(std::nullopt),
                                fields.elements.value_or(nullptr), group, order},
                               now);
    if (fields.attributes)
      replace_attributes(db, id, *fields.attributes, now);
    return id;
  });
  return json_response(201, json::object{{"id", id_text(id)}});
}

// The order of checks matters: the id, the body, the right to change elements, the form of the
// fields, and then, inside the write, that right again, the version and the references. Any user
// may send the elements back unchanged along with other fields; changing them takes the
// administrator.
Response Templates::patch(const Request &request, const std::string &segment) {
  std::int64_t id = template_id_of(segment);
  auto body = json_body(request);
  // Points into body, which therefore has to stay in place until the read below is done.
  const json::value *sent_elements = field(body, "elements");
  bool admin = sent_elements && auth_.is_admin(request);
  // Before validation, so that a client without a session learns nothing from it.
  if (sent_elements && !admin)
    store_.read([&](Database &db) {
      TemplateRepository templates(db);
      auto stored = live_elements(templates, id);
      // Compares what the elements mean, not their text: an older form sent back normalised by the
      // browser counts as unchanged.
      if (!same_elements(&stored, *sent_elements))
        Auth::refuse_non_admin();
    });
  TemplateFields fields = template_fields(body);
  auto expected = expected_version(request);
  std::string now = now_iso();
  auto version = store_.write([&](Database &db) {
    TemplateRepository templates(db);
    // Compared inside the transaction: the elements and the version checked are exactly those
    // this write replaces.
    auto stored = live_elements(templates, id);
    // Repeated because another request may have changed the elements since the read above. Without
    // it, a user sending back what used to be stored would undo that change.
    if (fields.elements && !admin && !same_elements(&stored, *fields.elements))
      Auth::refuse_non_admin();
    require_version(expected, stored_version(templates, id));
    if (fields.name)
      templates.set_name(id, *fields.name);
    if (fields.description)
      templates.set_description(id, *fields.description);
    if (fields.elements)
      templates.set_elements(id, *fields.elements);
    if (fields.group) {
      // May throw after the name, description and elements were already set; the abandoned write
      // takes those back.
      require_group(templates, *fields.group);
      templates.set_group(id, *fields.group);
    }
    if (fields.order)
      templates.set_order(id, *fields.order);
    if (fields.attributes)
      replace_attributes(db, id, *fields.attributes, now);
    // Runs even if the body carried no field to change, so each accepted patch yields a new
    // version for the client's next If-Match.
    return next_version(templates, id);
  });
  return json_response(
      200, json::object{{"id", id_text(id)}, {"success", true}, {"updated_at", version}});
}

Response Templates::copy(const Request &request) {
  auto body = json_body(request);
  std::int64_t source = required_id(body, "template_id");
  std::string name = required_name(body, "new_name");
  auto description = optional_string(body, "new_description");
  std::optional<AttributeValues> attributes;
  // Null counts as left out and keeps the source's values, while an empty list gives the copy
  // none.
  if (auto *v = field(body, "new_attributes"); v && !v->is_null())
    attributes = attribute_values(*v, "new_attributes");
  // The source's group is not inherited: without group_id the copy lands outside any group.
  std::optional<std::int64_t> group;
  if (auto *v = field(body, "group_id"))
    group = group_reference(*v, "group_id");
  bool first_sheet_empty = optional_bool(body, "copy_first_sheet_empty", false);

  std::string now = now_iso();
  auto id = store_.write([&](Database &db) {
    TemplateRepository templates(db);
    auto elements = live_elements(templates, source);
    require_group(templates, group);
    auto id = templates.create(
        {name, description, std::move(elements), group, templates.next_order(group)}, now);
    if (attributes)
      replace_attributes(db, id, *attributes, now);
    else
      TemplateAttributeValues(db).copy(source, id, now);
    // An empty first sheet also means no file, so the copy starts without the source's latest one.
    if (!first_sheet_empty)
      templates.copy_latest_file(source, id, now);
    templates.copy_sheets(source, id, first_sheet_empty, now);
    return id;
  });
  return json_response(201, json::object{{"new_template_id", id_text(id)}});
}

Response Templates::remove(const std::string &segment) {
  std::int64_t id = template_id_of(segment);
  store_.write([&](Database &db) {
    TemplateRepository templates(db);
    // Checked before marking, so deleting twice answers 404 and keeps the first deletion time.
    if (!templates.is_live(id))
      template_not_found();
    templates.mark_deleted(id, now_iso());
    // Deletion moves the version as well, so one read before it no longer passes If-Match after a
    // restore.
    next_version(templates, id);
  });
  return json_response(200, json::object{{"success", true}});
}

Response Templates::list_deleted(const Request &request) {
  auth_.require_admin(request);
  return store_.read([&](Database &db) {
    auto attributes = TemplateAttributeValues(db).by_template();
    json::array list;
    for (auto &record : TemplateRepository(db).deleted()) {
      // Saved before the record is given away; template_json does not carry it, since live
      // templates have no such time.
      std::string deleted_at = *record.deleted_at;
      auto values = take_attributes(attributes, record.id);
      auto item = template_json(std::move(record), std::move(values));
      item["deleted_at"] = std::move(deleted_at);
      list.push_back(std::move(item));
    }
    return json_response(200, json::object{{"templates", std::move(list)}});
  });
}

// Elements and attribute values never left the template. Its files and saved sheets come back
// with it because their lists leave out only those of deleted templates; a file deleted on its
// own keeps its own mark.
Response Templates::restore(const Request &request, const std::string &segment) {
  auth_.require_admin(request);
  std::int64_t id = template_id_of(segment);
  store_.write([&](Database &db) {
    TemplateRepository templates(db);
    // Two refusals are told apart: 404 for an id that was never stored and 409 for a template that
    // is still live. template_not_found does not return, so the first case cannot run into the
    // second.
    switch (templates.state(id)) {
    case TemplateState::missing:
      template_not_found();
    case TemplateState::live:
      throw ApiError(409, "Шаблон не удалён");
    case TemplateState::deleted:
      break;
    }
    templates.restore(id);
    next_version(templates, id);
  });
  return json_response(200, json::object{{"id", id_text(id)}, {"success", true}});
}

void add_template_routes(Router &router, Resources &resources) {
  // Each handler holds a share of this instance, which keeps it, its mutex and its cached list
  // alive as long as a route needs them.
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
