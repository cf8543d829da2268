#include "store/protocols.hpp"

#include "store/records.hpp"

namespace kalvor::backend {

namespace {

// The columns of archived_protocol. The request and the workbook are stored after them, so that
// reading these never reaches those.
constexpr const char *archive_columns = "p.id, p.template_id, t.name, p.file_id, p.created_at, "
                                        "p.sha256, p.size, p.cells";
// Deleted templates stay in their table, so every archived protocol finds its name.
constexpr const char *archive_source = " FROM protocols p JOIN templates t ON t.id = p.template_id";

ArchivedProtocol archived_protocol(const Statement &row) {
  return {row.integer(0), row.integer(1), row.text(2),    row.integer(3),
          row.text(4),    row.text(5),    row.integer(6), row.integer(7)};
}

// Only fixed SQL joins the statement; the filter's values are bound.
std::string where(const ProtocolFilter &filter) {
  std::string conditions;
  auto add = [&](bool present, const char *condition) {
    if (present)
      conditions += (conditions.empty() ? " WHERE " : " AND ") + std::string(condition);
  };
  add(filter.template_id.has_value(), "template_id = ?");
  add(filter.from.has_value(), "created_at >= ?");
  add(filter.before_day.has_value(), "created_at < ?");
  return conditions;
}

// Binds the values of where() from parameter 1 on; returns the next free parameter number.
int bind_filter(Statement &stmt, const ProtocolFilter &filter) {
  int next = 1;
  if (filter.template_id)
    stmt.bind(next++, *filter.template_id);
  if (filter.from)
    stmt.bind(next++, *filter.from);
  if (filter.before_day)
    stmt.bind(next++, *filter.before_day);
  return next;
}

} // namespace

std::int64_t ProtocolRepository::create(const NewProtocol &protocol) {
  return returned_id(
      db_.prepare("INSERT INTO protocols(template_id, file_id, request, sha256, size, content, "
                  "created_at, cells) VALUES(?, ?, ?, ?, ?, ?, ?, ?) RETURNING id")
          .bind(1, protocol.template_id)
          .bind(2, protocol.file_id)
          .bind(3, protocol.request)
          .bind(4, protocol.sha256)
          .bind(5, static_cast<std::int64_t>(protocol.content.size()))
          .bind_blob(6, protocol.content)
          .bind(7, protocol.created_at)
          .bind(8, protocol.cells));
}

std::int64_t ProtocolRepository::count(const ProtocolFilter &filter) {
  auto stmt = db_.prepare("SELECT count(*) FROM protocols" + where(filter));
  bind_filter(stmt, filter);
  stmt.step();
  return stmt.integer(0);
}

// The page's ids come from an index alone; only their rows are read.
std::vector<ArchivedProtocol> ProtocolRepository::page(const ProtocolFilter &filter,
                                                       std::int64_t limit, std::int64_t offset) {
  auto stmt = db_.prepare(std::string("SELECT ") + archive_columns + archive_source +
                          " WHERE p.id IN (SELECT id FROM protocols" + where(filter) +
                          " ORDER BY id DESC LIMIT ? OFFSET ?) ORDER BY p.id DESC");
  int next = bind_filter(stmt, filter);
  stmt.bind(next, limit).bind(next + 1, offset);
  std::vector<ArchivedProtocol> protocols;
  while (stmt.step())
    protocols.push_back(archived_protocol(stmt));
  return protocols;
}

std::optional<ProtocolWithRequest> ProtocolRepository::find(std::int64_t id) {
  auto stmt = db_.prepare(std::string("SELECT ") + archive_columns + ", p.request" +
                          archive_source + " WHERE p.id = ?");
  stmt.bind(1, id);
  if (!stmt.step())
    return std::nullopt;
  return ProtocolWithRequest{archived_protocol(stmt), json_column(stmt, 8)};
}

std::optional<ProtocolContent> ProtocolRepository::content(std::int64_t id) {
  auto stmt =
      db_.prepare(std::string("SELECT t.name, p.content") + archive_source + " WHERE p.id = ?");
  stmt.bind(1, id);
  if (!stmt.step())
    return std::nullopt;
  return ProtocolContent{stmt.text(0), stmt.blob(1)};
}

std::optional<std::string> ProtocolRepository::template_name(std::int64_t template_id) {
  auto stmt = db_.prepare("SELECT name FROM templates WHERE id = ?");
  stmt.bind(1, template_id);
  if (!stmt.step())
    return std::nullopt;
  return stmt.text(0);
}

} // namespace kalvor::backend
