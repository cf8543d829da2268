/*
 * Builds protocol workbooks from a template file and the cells sent by the client, and keeps each
 * result in an archive. Creation checks the request, reads the template file, produces the
 * workbook outside any store call, then writes it with its hash and request and sends the same
 * bytes back. The other handlers only read the archive: a filtered page of entries, one entry with
 * its request, or its workbook. New and archived workbooks leave through protocol_download, so
 * their headers are made in one place.
 */
#include "resources/protocols.hpp"

#include "auth/crypto.hpp"
#include "clock.hpp"
#include "common/ascii.hpp"
#include "common/percent_escapes.hpp"
#include "common/whole_numbers.hpp"
#include "resources/files.hpp"
#include "resources/json_input.hpp"
#include "resources/templates.hpp"
#include "store/protocols.hpp"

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

// cells_to_update refers into the parsed body instead of copying up to 10 000 cells, so the body
// must outlive this struct and stay unmoved.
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

// The size is checked before the values, so an oversized request answers 413 whatever its cells
// hold. Exactly 10 000 cells pass and 10 001 do not. Nested objects and lists are refused because
// a cell takes a single value.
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
  // A computed value may also be a number or a boolean; it becomes its JSON text, so true gives
  // "true" and 5 gives "5".
  if (value->is_bool() || value->is_number())
    return json::serialize(*value);
  throw_field_error("print_area", "строка");
}

// Braced initializers run left to right, so with several bad fields the error names the first in
// this order: cells, file_id, template_id, print_area.
ProtocolRequest protocol_request(const json::object &body) {
  return {cells_to_update(body), required_id(body, "file_id"), required_id(body, "template_id"),
          print_area(body)};
}

// Takes the protocol by value so that its texts can be moved into the JSON; callers hand over an
// entry they no longer need.
json::object archive_json(ArchivedProtocol protocol) {
  return {{"id", id_text(protocol.id)},
          {"template_id", id_text(protocol.template_id)},
          {"template_name", std::move(protocol.template_name)},
          {"file_id", id_text(protocol.file_id)},
          {"created_at", std::move(protocol.created_at)},
          {"sha256", std::move(protocol.sha256)},
          {"size", protocol.size},
          {"cells", protocol.cells}};
}

struct ArchivePage {
  ProtocolFilter filter;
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

// An absent parameter gives the fallback. A value out of range is refused, not clamped: limit=201
// answers 400 instead of listing 200. Both least and most are allowed values.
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

// Expects a day already checked as YYYY-MM-DD, since it dereferences the parsed parts without a
// test. Going through sys_days carries over months and years: "2025-02-28" gives "2025-03-01" and
// "2025-12-31" gives "2026-01-01".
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
  // The client's "to" includes its day, while the filter takes the first day left out:
  // to=2025-03-31 becomes before_day 2025-04-01. Protocols made during the last day can therefore
  // still match.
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
  // Going through unsigned char matters where char is signed: bytes of non-ASCII UTF-8 letters
  // would be negative there, fall below 0x20 and turn into "_". "A/B:1" gives "A_B_1.xlsx".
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
  // The plain name is built from the id alone, so it stays ASCII whatever the template is called:
  // id 7 gives "protocol-7.xlsx".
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

// Refuses oversized bodies in two steps: a cheap count over the raw text before parsing, with 100
// members to spare for the other fields, then the exact count of cells in cells_to_update. A body
// of 10 050 cells passes the first and fails the second, with the same 413 message.
Response create(Store &store, const Request &request) {
  // The other fields are a few; the exact count of cells is checked once the body is read.
  if (member_count(request.body) > max_cells + 100)
    throw_too_many_cells();
  auto body = json_body(request);
  ProtocolRequest protocol = protocol_request(body);
  std::string name;
  std::string source = store.read([&](Database &db) {
    // This check has to precede the name lookup, whose value() would throw on an empty result
    // instead of giving an ApiError.
    require_live_template(db, protocol.template_id);
    name = ProtocolRepository(db).template_name(protocol.template_id).value();
    return template_file_content(db, protocol.file_id, protocol.template_id);
  });
  // Producing the workbook between the read and the write keeps that work out of both store calls.
  // If it throws, nothing has been archived.
  std::string produced = xlsx::make_protocol(source, protocol.cells_to_update, protocol.print_area);
  std::string sha256 = sha256_hex(produced);
  // The whole body is archived, fields that protocol_request does not read included, and not just
  // the cells.
  std::string stored_request = json::serialize(body);
  auto id = store.write([&](Database &db) {
    return ProtocolRepository(db).create(
        {.template_id = protocol.template_id,
         .file_id = protocol.file_id,
         .request = stored_request,
         .sha256 = sha256,
         .content = produced,
         .created_at = now_iso(),
         .cells = static_cast<std::int64_t>(protocol.cells_to_update.size())});
  });
  // produced is moved away only now, after the hash and the archive entry have used the same
  // bytes.
  return protocol_download(id, name, std::move(produced));
}

Response list(Store &store, const Request &request) {
  ArchivePage page = archive_page(request);
  // Count and page come from one read call with the same filter. total counts all matching
  // protocols, not just the page, so a client can work out how many pages remain.
  auto [total, protocols] = store.read([&](Database &db) {
    ProtocolRepository archive(db);
    auto total = archive.count(page.filter);
    return std::pair(total, archive.page(page.filter, page.limit, page.offset));
  });
  json::array listed;
  listed.reserve(protocols.size());
  for (auto &protocol : protocols)
    listed.push_back(archive_json(std::move(protocol)));
  return json_response(200, json::object{{"protocols", std::move(listed)},
                                         {"total", total},
                                         {"limit", page.limit},
                                         {"offset", page.offset}});
}

// A malformed id answers 404 with the same text as an id that is not in the archive.
std::int64_t protocol_id_of(const std::string &segment) {
  auto id = common::record_id(segment);
  if (!id)
    throw ApiError(404, protocol_not_found);
  return *id;
}

Response get(Store &store, const std::string &segment) {
  std::int64_t id = protocol_id_of(segment);
  auto found = store.read([&](Database &db) { return ProtocolRepository(db).find(id); });
  if (!found)
    throw ApiError(404, protocol_not_found);
  json::object record = archive_json(std::move(found->protocol));
  // The request is added for a single protocol only; entries in the list go without it.
  record["request"] = std::move(found->request);
  return json_response(200, json::object{{"protocol", std::move(record)}});
}

// Sends the archived bytes as they were stored; the workbook is not produced again.
Response file(Store &store, const std::string &segment) {
  std::int64_t id = protocol_id_of(segment);
  auto stored = store.read([&](Database &db) { return ProtocolRepository(db).content(id); });
  if (!stored)
    throw ApiError(404, protocol_not_found);
  return protocol_download(id, stored->template_name, std::move(stored->content));
}

} // namespace

// The lambdas hold a reference to the store, which must live as long as the router can call them.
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
