#include "resources/protocols.hpp"

#include "auth/crypto.hpp"
#include "clock.hpp"
#include "common/ascii.hpp"
#include "common/percent_escapes.hpp"
#include "common/whole_numbers.hpp"
#include "resources/files.hpp"
#include "resources/json_input.hpp"
#include "resources/templates.hpp"
#include "store/records.hpp"

#include <xlsx.hpp>

#include <chrono>
#include <cstdio>
#include <limits>
#include <optional>
#include <string_view>

namespace kalvor::backend {

namespace json = boost::json;

namespace {

constexpr const char *xlsx_type =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
constexpr const char *protocol_not_found = "Протокол не найден";

// The form's sheets hold 3 900 cells; the bound keeps one request from taking the memory of
// hundreds of thousands.
constexpr std::size_t max_cells = 10000;

struct ProtocolRequest {
  const json::object &cells_to_update; // in the request's body
  std::int64_t file_id;
  std::int64_t template_id;
  std::string print_area;
};

[[noreturn]] void throw_too_many_cells() {
  throw ApiError(413, "Поле \"cells_to_update\": больше " + std::to_string(max_cells) +
                          " ячеек, столько протокол не содержит");
}

const json::object &cells_to_update(const json::object &body) {
  const json::object &cells = required_object(body, "cells_to_update");
  if (cells.size() > max_cells)
    throw_too_many_cells();
  for (const auto &[address, value] : cells)
    if (!value.is_number() && !value.is_string() && !value.is_bool() && !value.is_null())
      throw ApiError(400, "Поле \"cells_to_update\": значение ячейки " + std::string(address) +
                              " должно быть числом, строкой, логическим значением или null");
  return cells;
}

// The page sends the computed value of R!A2: a text, or "" when that value is empty.
std::string print_area(const json::object &body) {
  auto *value = field(body, "print_area");
  if (!value || value->is_null())
    return "";
  if (value->is_string())
    return std::string(value->as_string());
  if (value->is_bool() || value->is_number())
    return json::serialize(*value);
  throw_field_error("print_area", "строка");
}

ProtocolRequest protocol_request(const json::object &body) {
  return {cells_to_update(body), required_id(body, "file_id"), required_id(body, "template_id"),
          print_area(body)};
}

// The columns of archive_record; the request and the file are stored after them, so that reading
// these never reads those.
constexpr const char *archive_columns = "p.id, p.template_id, t.name, p.file_id, p.created_at, "
                                        "p.sha256, p.size, p.cells";
constexpr const char *archive_source = " FROM protocols p JOIN templates t ON t.id = p.template_id";

json::object archive_record(const Statement &row) {
  return {{"id", id_text(row.integer(0))}, {"template_id", id_text(row.integer(1))},
          {"template_name", row.text(2)},  {"file_id", id_text(row.integer(3))},
          {"created_at", row.text(4)},     {"sha256", row.text(5)},
          {"size", row.integer(6)},        {"cells", row.integer(7)}};
}

// The protocols that a list request asks for. Only fixed SQL joins the statement; values are
// bound.
struct ArchiveFilter {
  std::optional<std::int64_t> template_id;
  std::optional<std::string> from;       // created on this UTC day or later
  std::optional<std::string> before_day; // created before this UTC day

  std::string where() const {
    std::string conditions;
    auto add = [&](bool present, const char *condition) {
      if (present)
        conditions += (conditions.empty() ? " WHERE " : " AND ") + std::string(condition);
    };
    add(template_id.has_value(), "template_id = ?");
    add(from.has_value(), "created_at >= ?");
    add(before_day.has_value(), "created_at < ?");
    return conditions;
  }

  // Binds the values of where() from parameter 1 on; returns the next free parameter number.
  int bind(Statement &stmt) const {
    int next = 1;
    if (template_id)
      stmt.bind(next++, *template_id);
    if (from)
      stmt.bind(next++, *from);
    if (before_day)
      stmt.bind(next++, *before_day);
    return next;
  }
};

struct ArchivePage {
  ArchiveFilter filter;
  std::int64_t limit = 50;
  std::int64_t offset = 0;
};

[[noreturn]] void throw_parameter_error(std::string_view name, std::string_view expected) {
  throw ApiError(400, "Параметр \"" + std::string(name) + "\": ожидается " + std::string(expected));
}

const std::string *query_parameter(const Request &request, const char *name) {
  auto it = request.query.find(name);
  return it == request.query.end() ? nullptr : &it->second;
}

std::int64_t count_parameter(const Request &request, const char *name, std::int64_t fallback,
                             std::int64_t least, std::int64_t most, std::string_view expected) {
  const std::string *text = query_parameter(request, name);
  if (!text)
    return fallback;
  auto value = common::whole_number(*text);
  if (!value || *value < least || *value > most)
    throw_parameter_error(name, expected);
  return *value;
}

// A day as the list takes it, "YYYY-MM-DD"; nothing when the parameter is absent.
std::optional<std::string> day_parameter(const Request &request, const char *name) {
  const std::string *text = query_parameter(request, name);
  if (!text)
    return std::nullopt;
  if (!is_calendar_date(*text))
    throw_parameter_error(name, "дата в виде ГГГГ-ММ-ДД");
  return *text;
}

std::string day_after(std::string_view day) {
  auto part = [&](std::size_t from, std::size_t length) {
    return static_cast<int>(*common::whole_number(day.substr(from, length)));
  };
  std::chrono::year_month_day next(
      std::chrono::sys_days(std::chrono::year(part(0, 4)) / part(5, 2) / part(8, 2)) +
      std::chrono::days(1));
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(next.year()),
                static_cast<unsigned>(next.month()), static_cast<unsigned>(next.day()));
  return text;
}

ArchivePage archive_page(const Request &request) {
  ArchivePage page;
  page.limit = count_parameter(request, "limit", 50, 1, 200, "целое число от 1 до 200");
  page.offset = count_parameter(request, "offset", 0, 0, std::numeric_limits<std::int64_t>::max(),
                                "целое неотрицательное число");
  if (const std::string *id = query_parameter(request, "template_id")) {
    page.filter.template_id = common::record_id(*id);
    if (!page.filter.template_id)
      throw_parameter_error("template_id", "идентификатор шаблона");
  }
  page.filter.from = day_parameter(request, "from");
  if (auto to = day_parameter(request, "to"))
    page.filter.before_day = day_after(*to);
  return page;
}

// RFC 5987 value characters: everything else of the UTF-8 name is percent-encoded.
bool is_attr_char(unsigned char c) {
  return common::is_ascii_alphanumeric(c) ||
         std::string_view("!#$&+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

// Characters that no file system takes in a name become "_", as the browser does with R!A1.
std::string file_name_of(std::string_view template_name) {
  std::string name;
  for (char c : template_name)
    name += std::string_view("<>:\"/\\|?*").find(c) == std::string_view::npos &&
                    static_cast<unsigned char>(c) >= 0x20
                ? c
                : '_';
  return name + ".xlsx";
}

// The browser names the download after the workbook when it can; this header is its fallback.
// Older clients read the plain ASCII name, which comes first; newer ones take the template's
// own name from filename*.
std::string content_disposition(std::int64_t id, std::string_view template_name) {
  return "attachment; filename=\"protocol-" + id_text(id) + ".xlsx\"; filename*=UTF-8''" +
         common::percent_encoded(file_name_of(template_name), is_attr_char);
}

Response protocol_download(std::int64_t id, std::string_view template_name, std::string content) {
  Response response;
  response.content_type = xlsx_type;
  response.headers.emplace_back("Content-Disposition", content_disposition(id, template_name));
  response.body = std::make_shared<const std::string>(std::move(content));
  return response;
}

std::string template_name(Database &db, std::int64_t id) {
  auto stmt = db.prepare("SELECT name FROM templates WHERE id = ?");
  stmt.bind(1, id);
  stmt.step();
  return stmt.text(0);
}

Response create(Store &store, const Request &request) {
  // The other fields are a few; the exact count of cells is checked once the body is read.
  if (member_count(request.body) > max_cells + 100)
    throw_too_many_cells();
  auto body = json_body(request);
  ProtocolRequest protocol = protocol_request(body);
  std::string name;
  std::string source = store.read([&](Database &db) {
    require_live_template(db, protocol.template_id);
    name = template_name(db, protocol.template_id);
    return template_file_content(db, protocol.file_id, protocol.template_id);
  });
  std::string produced = xlsx::make_protocol(source, protocol.cells_to_update, protocol.print_area);
  std::string sha256 = sha256_hex(produced);
  auto id = store.write([&](Database &db) {
    return returned_id(
        db.prepare("INSERT INTO protocols(template_id, file_id, request, sha256, size, content, "
                   "created_at, cells) VALUES(?, ?, ?, ?, ?, ?, ?, ?) RETURNING id")
            .bind(1, protocol.template_id)
            .bind(2, protocol.file_id)
            .bind(3, json::serialize(body))
            .bind(4, sha256)
            .bind(5, static_cast<std::int64_t>(produced.size()))
            .bind_blob(6, produced)
            .bind(7, now_iso())
            .bind(8, static_cast<std::int64_t>(protocol.cells_to_update.size())));
  });
  return protocol_download(id, name, std::move(produced));
}

std::int64_t archive_total(Database &db, const ArchiveFilter &filter) {
  auto stmt = db.prepare("SELECT count(*) FROM protocols" + filter.where());
  filter.bind(stmt);
  stmt.step();
  return stmt.integer(0);
}

// Newest first. The page's ids come from an index alone; only their rows are read.
json::array archive_records(Database &db, const ArchivePage &page) {
  auto stmt = db.prepare(std::string("SELECT ") + archive_columns + archive_source +
                         " WHERE p.id IN (SELECT id FROM protocols" + page.filter.where() +
                         " ORDER BY id DESC LIMIT ? OFFSET ?) ORDER BY p.id DESC");
  int next = page.filter.bind(stmt);
  stmt.bind(next, page.limit).bind(next + 1, page.offset);
  json::array protocols;
  while (stmt.step())
    protocols.push_back(archive_record(stmt));
  return protocols;
}

Response list(Store &store, const Request &request) {
  ArchivePage page = archive_page(request);
  return store.read([&](Database &db) {
    auto total = archive_total(db, page.filter);
    return json_response(200, json::object{{"protocols", archive_records(db, page)},
                                           {"total", total},
                                           {"limit", page.limit},
                                           {"offset", page.offset}});
  });
}

std::int64_t protocol_id_of(const std::string &segment) {
  auto id = common::record_id(segment);
  if (!id)
    throw ApiError(404, protocol_not_found);
  return *id;
}

Response get(Store &store, const std::string &segment) {
  std::int64_t id = protocol_id_of(segment);
  return store.read([&](Database &db) {
    auto stmt = db.prepare(std::string("SELECT ") + archive_columns + ", p.request" +
                           archive_source + " WHERE p.id = ?");
    stmt.bind(1, id);
    if (!stmt.step())
      throw ApiError(404, protocol_not_found);
    json::object record = archive_record(stmt);
    record["request"] = json_column(stmt, 8);
    return json_response(200, json::object{{"protocol", std::move(record)}});
  });
}

Response file(Store &store, const std::string &segment) {
  std::int64_t id = protocol_id_of(segment);
  auto [content, name] = store.read([&](Database &db) {
    // Deleted templates stay in their table, so every archived protocol finds its name.
    auto stmt = db.prepare("SELECT p.content, t.name FROM protocols p JOIN templates t "
                           "ON t.id = p.template_id WHERE p.id = ?");
    stmt.bind(1, id);
    if (!stmt.step())
      throw ApiError(404, protocol_not_found);
    return std::pair(stmt.blob(0), stmt.text(1));
  });
  return protocol_download(id, name, std::move(content));
}

} // namespace

void add_protocol_routes(Router &router, Resources &resources) {
  Store &store = resources.store;
  router.add("POST", "/protocols",
             [&store](const Request &r, const PathParams &) { return create(store, r); });
  router.add("GET", "/protocols",
             [&store](const Request &r, const PathParams &) { return list(store, r); });
  router.add("GET", "/protocols/{}",
             [&store](const Request &, const PathParams &p) { return get(store, p[0]); });
  router.add("GET", "/protocols/{}/file",
             [&store](const Request &, const PathParams &p) { return file(store, p[0]); });
}

} // namespace kalvor::backend
