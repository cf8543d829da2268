/*
 * Stores templates, their attribute values and the copies of files and sheets that a duplicated
 * template needs. Reads of whole templates share one column list and one row reader; writes change
 * single columns, and the caller decides when the version moves. Deletion is a mark in deleted_at,
 * so queries choose for themselves whether marked rows count. Several methods take more than one
 * statement and open no transaction, so they rely on the caller's write to make them all or
 * nothing.
 */
#include "store/templates.hpp"

#include "store/records.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace kalvor::backend {

namespace json = boost::json;

namespace {

// template_row reads these columns by index, so the two must change together. The trailing space
// lets a WHERE clause be appended.
constexpr const char *select_templates =
    R"(SELECT id, name, description, elements, group_id, "order", created_at, updated_at,
              deleted_at FROM templates )";

TemplateRecord template_row(const Statement &row) {
  TemplateRecord record;
  record.id = row.integer(0);
  record.name = row.text(1);
  if (!row.is_null(2))
    record.description = row.text(2);
  record.elements = json_column(row, 3);
  if (!row.is_null(4))
    record.group_id = row.integer(4);
  record.order = nullable_number(row, 5);
  record.created_at = row.text(6);
  record.updated_at = row.text(7);
  if (!row.is_null(8))
    record.deleted_at = row.text(8);
  return record;
}

// A JSON null is stored as SQL NULL, not as the text "null".
void bind_elements(Statement &stmt, int index, const json::value &elements) {
  elements.is_null() ? stmt.bind(index, nullptr) : stmt.bind(index, json::serialize(elements));
}

} // namespace

// Hands over one record at a time while the query is still open, so the whole list is never held
// in memory here.
void TemplateRepository::each_live(const std::function<void(TemplateRecord &&)> &visit) {
  auto stmt = db_.prepare(std::string(select_templates) + "WHERE deleted_at IS NULL ORDER BY id");
  while (stmt.step())
    visit(template_row(stmt));
}

std::vector<TemplateRecord> TemplateRepository::deleted() {
  // The latest deletion comes first; id settles the order of templates deleted at the same time.
  auto stmt = db_.prepare(std::string(select_templates) +
                          "WHERE deleted_at IS NOT NULL ORDER BY deleted_at DESC, id DESC");
  std::vector<TemplateRecord> records;
  while (stmt.step())
    records.push_back(template_row(stmt));
  return records;
}

std::optional<TemplateRecord> TemplateRepository::find_live(std::int64_t id) {
  auto stmt = db_.prepare(std::string(select_templates) + "WHERE id = ? AND deleted_at IS NULL");
  stmt.bind(1, id);
  if (!stmt.step())
    return std::nullopt;
  return template_row(stmt);
}

TemplateState TemplateRepository::state(std::int64_t id) {
  auto stmt = db_.prepare("SELECT deleted_at FROM templates WHERE id = ?");
  stmt.bind(1, id);
  if (!stmt.step())
    return TemplateState::missing;
  return stmt.is_null(0) ? TemplateState::live : TemplateState::deleted;
}

// An empty optional means there is no live template with this id. A live one without elements
// still gives a value, so callers can tell the two apart.
std::optional<json::value> TemplateRepository::live_elements(std::int64_t id) {
  auto stmt = db_.prepare("SELECT elements FROM templates WHERE id = ? AND deleted_at IS NULL");
  stmt.bind(1, id);
  if (!stmt.step())
    return std::nullopt;
  return json_column(stmt, 0);
}

// The version is the text in updated_at. Deleted templates have one too, as there is no check of
// deleted_at.
std::optional<std::string> TemplateRepository::version(std::int64_t id) {
  auto stmt = db_.prepare("SELECT updated_at FROM templates WHERE id = ?");
  stmt.bind(1, id);
  if (!stmt.step())
    return std::nullopt;
  return stmt.text(0);
}

bool TemplateRepository::group_exists(std::int64_t group_id) {
  return row_exists(db_, "SELECT 1 FROM groups WHERE id = ?", group_id);
}

json::value TemplateRepository::next_order(std::optional<std::int64_t> group_id) {
  // IS NOT DISTINCT FROM treats NULL as equal to NULL, so templates without a group have a
  // sequence of their own. Live orders 1 and 2.5 give 3.5; an empty group gives 1.
  auto stmt = db_.prepare(R"(SELECT COALESCE(MAX("order"), 0) + 1 FROM templates
                             WHERE group_id IS NOT DISTINCT FROM ? AND deleted_at IS NULL)");
  stmt.bind(1, group_id);
  // An aggregate without GROUP BY yields one row even from no templates, so the result needs no
  // check.
  stmt.step();
  return nullable_number(stmt, 0);
}

std::int64_t TemplateRepository::create(const NewTemplate &fields, const std::string &now) {
  auto stmt = db_.prepare(R"(INSERT INTO templates(name, description, elements, group_id, "order",
                             created_at, updated_at) VALUES(?, ?, ?, ?, ?, ?, ?) RETURNING id)");
  stmt.bind(1, fields.name);
  stmt.bind(2, fields.description);
  bind_elements(stmt, 3, fields.elements);
  stmt.bind(4, fields.group_id);
  bind_number(stmt, 5, fields.order);
  stmt.bind(6, now).bind(7, now);
  return returned_id(stmt);
}

// This setter and those for description, elements, group and order leave updated_at alone, so
// several changes can share one version, written by set_version. An unknown id changes nothing and
// raises no error.
void TemplateRepository::set_name(std::int64_t id, const std::string &name) {
  db_.prepare("UPDATE templates SET name = ? WHERE id = ?").bind(1, name).bind(2, id).run();
}

void TemplateRepository::set_description(std::int64_t id,
                                         const std::optional<std::string> &description) {
  auto stmt = db_.prepare("UPDATE templates SET description = ? WHERE id = ?");
  stmt.bind(1, description);
  stmt.bind(2, id).run();
}

void TemplateRepository::set_elements(std::int64_t id, const json::value &elements) {
  auto stmt = db_.prepare("UPDATE templates SET elements = ? WHERE id = ?");
  bind_elements(stmt, 1, elements);
  stmt.bind(2, id).run();
}

void TemplateRepository::set_group(std::int64_t id, std::optional<std::int64_t> group_id) {
  auto stmt = db_.prepare("UPDATE templates SET group_id = ? WHERE id = ?");
  stmt.bind(1, group_id);
  stmt.bind(2, id).run();
}

void TemplateRepository::set_order(std::int64_t id, const json::value &order) {
  auto stmt = db_.prepare(R"(UPDATE templates SET "order" = ? WHERE id = ?)");
  bind_number(stmt, 1, order);
  stmt.bind(2, id).run();
}

void TemplateRepository::set_version(std::int64_t id, const std::string &updated_at) {
  db_.prepare("UPDATE templates SET updated_at = ? WHERE id = ?")
      .bind(1, updated_at)
      .bind(2, id)
      .run();
}

// The row stays because files, sheets and protocols refer to it with foreign keys that have no ON
// DELETE action.
void TemplateRepository::mark_deleted(std::int64_t id, const std::string &now) {
  db_.prepare("UPDATE templates SET deleted_at = ? WHERE id = ?").bind(1, now).bind(2, id).run();
}

// The subquery gives the same group id while that group exists and NULL otherwise, so a template
// never returns to a group that is gone.
void TemplateRepository::restore(std::int64_t id) {
  db_.prepare("UPDATE templates SET deleted_at = NULL, "
              "group_id = (SELECT g.id FROM groups g WHERE g.id = templates.group_id) WHERE id = ?")
      .bind(1, id)
      .run();
}

// The casts tell PostgreSQL the types of parameters it cannot infer from a SELECT list.
void TemplateRepository::copy_latest_file(std::int64_t from, std::int64_t to,
                                          const std::string &now) {
  // The database copies the row itself, so the file content does not pass through the program. The
  // latest live file is chosen by updated_at, then by id; if there is none, nothing is inserted
  // and no error is raised.
  db_.prepare("INSERT INTO files(template_id, name, content, size, cells, created_at, updated_at) "
              "SELECT CAST(? AS BIGINT), name, content, size, cells, CAST(? AS TEXT), "
              "CAST(? AS TEXT) FROM files WHERE template_id = ? AND deleted_at IS NULL "
              "ORDER BY updated_at DESC, id DESC LIMIT 1")
      .bind(1, to)
      .bind(2, now)
      .bind(3, now)
      .bind(4, from)
      .run();
}

void TemplateRepository::copy_sheets(std::int64_t from, std::int64_t to, bool without_report_sheets,
                                     const std::string &now) {
  // The flag is bound as 0 or 1. With 0 the left side of OR is true for all names; with 1 the name
  // test decides and drops the two report sheets.
  auto source = db_.prepare("SELECT name, cells FROM sheets WHERE template_id = ? "
                            "AND (? = 0 OR name NOT IN ('L', 'Report'))");
  source.bind(1, from).bind(2, std::int64_t{without_report_sheets});
  // The source is read to its end before the first insert into the same table, and the sort needs
  // the full list anyway.
  std::vector<std::pair<std::string, std::string>> sheets; // name, cells
  while (source.step())
    sheets.emplace_back(source.text(0), source.text(1));
  // The copies are numbered in the byte order of their names, as SQLite's index of names always
  // gave them, so that the sheet list comes out the same whichever engine scans the sheets.
  std::sort(sheets.begin(), sheets.end());
  // Ids are handed out in insertion order, which is what carries the sorting over to the copies. A
  // sheet of the same name already in the target makes the insert fail, as template and name are
  // unique together.
  for (const auto &[name, cells] : sheets)
    db_.prepare("INSERT INTO sheets(template_id, name, cells, created_at, updated_at) "
                "VALUES (?, ?, ?, ?, ?)")
        .bind(1, to)
        .bind(2, name)
        .bind(3, cells)
        .bind(4, now)
        .bind(5, now)
        .run();
}

std::map<std::int64_t, std::vector<TemplateAttributeValue>>
TemplateAttributeValues::by_template(std::optional<std::int64_t> only) {
  // The same optional is bound twice: when empty, the NULL test passes all rows; with an id, the
  // comparison narrows them to one template.
  auto stmt = db_.prepare(
      "SELECT v.template_id, a.id, a.name, a.is_required, v.value, v.created_at, v.updated_at "
      "FROM template_attributes v JOIN attributes a ON a.id = v.attribute_id "
      "WHERE CAST(? AS BIGINT) IS NULL OR v.template_id = ? ORDER BY a.id");
  stmt.bind(1, only);
  stmt.bind(2, only);
  std::map<std::int64_t, std::vector<TemplateAttributeValue>> values;
  // The entry appears with a template's first value, so a template without values is absent from
  // the map. Sorting by a.id leaves each list in attribute order.
  while (stmt.step())
    values[stmt.integer(0)].push_back({stmt.integer(1), stmt.text(2), stmt.integer(3) != 0,
                                       stmt.text(4), stmt.text(5), stmt.text(6)});
  return values;
}

std::optional<std::int64_t>
TemplateAttributeValues::replace(std::int64_t template_id,
                                 const std::map<std::int64_t, std::string> &values,
                                 const std::string &now) {
  // All ids are checked before anything is deleted, so an unknown one leaves the stored values
  // untouched. The map is sorted, so the smallest unknown id is returned.
  for (const auto &[attribute_id, value] : values)
    if (!row_exists(db_, "SELECT 1 FROM attributes WHERE id = ?", attribute_id))
      return attribute_id;

  struct Kept {
    std::string value, created_at, updated_at;
  };
  std::map<std::int64_t, Kept> before;
  // The old rows must be read before the delete, since their timestamps decide those of the new
  // rows.
  auto old = db_.prepare("SELECT attribute_id, value, created_at, updated_at FROM "
                         "template_attributes WHERE template_id = ?");
  old.bind(1, template_id);
  while (old.step())
    before[old.integer(0)] = {old.text(1), old.text(2), old.text(3)};
  db_.prepare("DELETE FROM template_attributes WHERE template_id = ?").bind(1, template_id).run();

  // With "a" and "b" stored for attributes 1 and 2, new values 1 "a", 2 "c" and 3 "d" give: 1
  // keeps both times, 2 keeps created_at but gets now as updated_at, 3 gets now twice. An
  // attribute missing from the new values stays deleted.
  for (const auto &[attribute_id, value] : values) {
    auto kept = before.find(attribute_id);
    bool existed = kept != before.end();
    bool unchanged = existed && kept->second.value == value;
    db_.prepare("INSERT INTO template_attributes(template_id, attribute_id, value, created_at, "
                "updated_at) VALUES(?, ?, ?, ?, ?)")
        .bind(1, template_id)
        .bind(2, attribute_id)
        .bind(3, value)
        .bind(4, existed ? kept->second.created_at : now)
        .bind(5, unchanged ? kept->second.updated_at : now)
        .run();
  }
  return std::nullopt;
}

// The copies get fresh timestamps. The target must not yet hold any of these attributes, because
// template and attribute form the primary key.
void TemplateAttributeValues::copy(std::int64_t from, std::int64_t to, const std::string &now) {
  db_.prepare("INSERT INTO template_attributes(template_id, attribute_id, value, created_at, "
              "updated_at) SELECT CAST(? AS BIGINT), attribute_id, value, CAST(? AS TEXT), "
              "CAST(? AS TEXT) FROM template_attributes WHERE template_id = ?")
      .bind(1, to)
      .bind(2, now)
      .bind(3, now)
      .bind(4, from)
      .run();
}

} // namespace kalvor::backend
