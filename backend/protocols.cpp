/*
 * Creates Excel protocols from templates and serves the archive of those already made. A creation
 * request is validated, the template file is read from the store, the workbook is built, and the
 * result is inserted together with its hash, size and request before being sent as a download. The
 * archive routes return either the records as JSON or the stored workbook bytes, which are not
 * built again. Creation and later download share protocol_download, so both send the same headers.
 */
#include "protocols.hpp"

#include "clock.hpp"
#include "crypto.hpp"
#include "files.hpp"
#include "json_input.hpp"
#include "records.hpp"
#include "templates.hpp"

#include <xlsx.hpp>

#include <cctype>
#include <string_view>

namespace kalvor::backend {

namespace json = boost::json;

namespace {

constexpr const char *xlsx_type =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
constexpr const char *protocol_not_found = "Протокол не найден";

// The checked parts of a request body. protocol_request fills it by position, so the order of the
// fields matters.
struct ProtocolRequest {
  json::object cells_to_update;
  std::int64_t file_id;
  std::int64_t template_id;
  std::string print_area;
};

// Accepts scalar cell values only; an array or object is refused with a 400 that names the cell.
// An empty set of cells passes this check.
json::object cells_to_update(const json::object &body) {
  const json::object &cells = required_object(body, "cells_to_update");
  for (const auto &[address, value] : cells)
    if (!value.is_number() && !value.is_string() && !value.is_bool() && !value.is_null())
      throw ApiError(400, "Поле \"cells_to_update\": значение ячейки " + std::string(address) +
                              " должно быть числом, строкой, логическим значением или null");
  return cells;
}

// The page sends the computed value of R!A2: a text, or "" when that value is empty.
std::string print_area(const json::object &body) {
  auto *value = field(body, "print_area");
  // A missing field and an explicit null both mean no print area.
  if (!value || value->is_null())
    return "";
  if (value->is_string())
    return std::string(value->as_string());
  // A computed value may also arrive as a number or boolean and is kept as its JSON text: 12
  // becomes "12", true becomes "true".
  if (value->is_bool() || value->is_number())
    return json::serialize(*value);
  throw_field_error("print_area", "строка");
}

ProtocolRequest protocol_request(const json::object &body) {
  // Braced initializers run from left to right, so a body with several mistakes is reported for
  // its cells first, then file_id, template_id and print_area.
  return {cells_to_update(body), required_id(body, "file_id"), required_id(body, "template_id"),
          print_area(body)};
}

// Reads columns by position, in the order of archive_columns; a change to one needs the same
// change in the other.
json::object archive_record(const Statement &row) {
  return {{"id", id_text(row.integer(0))},
          {"template_id", id_text(row.integer(1))},
          {"file_id", id_text(row.integer(2))},
          {"created_at", row.text(3)},
          {"sha256", row.text(4)},
          {"size", row.integer(5)},
          {"request", json_column(row, 6)}};
}

// RFC 5987 value characters: everything else of the UTF-8 name is percent-encoded.
bool is_attr_char(unsigned char c) {
  // The unsigned parameter matters: isalnum is undefined for the negative values that a signed
  // char gives for bytes above 0x7F.
  return std::isalnum(c) ||
         std::string_view("!#$&+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

// Characters that no file system takes in a name become "_", as the browser does with R!A1.
std::string file_name_of(std::string_view template_name) {
  std::string name;
  // Working by bytes leaves UTF-8 intact, since every byte of a multibyte character is 0x80 or
  // more and matches none of the listed ones. Without the cast, a signed char would put those
  // bytes below 0x20 and turn them into "_". "A/B" becomes "A_B.xlsx".
  for (char c : template_name)
    name += std::string_view("<>:\"/\\|?*").find(c) == std::string_view::npos &&
                    static_cast<unsigned char>(c) >= 0x20
                ? c
                : '_';
  return name + ".xlsx";
}

std::string percent_encoded(std::string_view text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string encoded;
  for (unsigned char c : text) {
    if (is_attr_char(c)) {
      encoded += static_cast<char>(c);
    } else {
      // One escape for each byte, high half first: a space (0x20) gives "%20", and the two-byte
      // "П" gives "%D0%9F".
      encoded += '%';
      encoded += hex[c >> 4];
      encoded += hex[c & 0xF];
    }
  }
  return encoded;
}

// The browser names the download after the workbook when it can; this header is its fallback.
// Older clients read the plain ASCII name, which comes first; newer ones take the template's
// own name from filename*.
std::string content_disposition(std::int64_t id, std::string_view template_name) {
  // A template named "A B" ends the header with UTF-8''A%20B.xlsx. Quotes and control characters
  // have become "_" before the encoding, so none of them reaches the header.
  return "attachment; filename=\"protocol-" + id_text(id) + ".xlsx\"; filename*=UTF-8''" +
         percent_encoded(file_name_of(template_name));
}

Response protocol_download(std::int64_t id, std::string_view template_name, std::string content) {
  Response response;
  response.content_type = xlsx_type;
  response.headers.emplace_back("Content-Disposition", content_disposition(id, template_name));
  // The workbook is moved into the shared body, which avoids copying it.
  response.body = std::make_shared<const std::string>(std::move(content));
  return response;
}

// Does not check whether a row was found, so the caller must know that the template exists; create
// calls require_live_template first.
std::string template_name(Database &db, std::int64_t id) {
  auto stmt = db.prepare("SELECT name FROM templates WHERE id = ?");
  stmt.bind(1, id);
  stmt.step();
  return stmt.text(0);
}

// Leaves out content, so listing the archive does not load the workbooks.
constexpr const char *archive_columns =
    "id, template_id, file_id, created_at, sha256, size, request";

Response create(Store &store, const Request &request) {
  auto body = json_body(request);
  ProtocolRequest protocol = protocol_request(body);
  std::string name;
  // One read yields both the name and the source file, after the template has been checked.
  std::string source = store.read([&](Database &db) {
    require_live_template(db, protocol.template_id);
    name = template_name(db, protocol.template_id);
    return template_file_content(db, protocol.file_id, protocol.template_id);
  });
  // The workbook is built between the read and the write, outside both store callbacks.
  std::string produced = xlsx::make_protocol(source, protocol.cells_to_update, protocol.print_area);
  std::string sha256 = sha256_hex(produced);
  auto id = store.write([&](Database &db) {
    // Archives the whole parsed body, not only the fields used here. The hash and size describe
    // the same bytes that are stored and sent.
    db.prepare("INSERT INTO protocols(template_id, file_id, request, sha256, size, content, "
               "created_at) VALUES(?, ?, ?, ?, ?, ?, ?)")
        .bind(1, protocol.template_id)
        .bind(2, protocol.file_id)
        .bind(3, json::serialize(body))
        .bind(4, sha256)
        .bind(5, static_cast<std::int64_t>(produced.size()))
        .bind_blob(6, produced)
        .bind(7, now_iso())
        .run();
    // Must be read in this callback, right after the insert whose id it reports.
    return db.last_insert_id();
  });
  // The move comes last because the hash, the size and the insert all need the bytes.
  return protocol_download(id, name, std::move(produced));
}

Response list(Store &store) {
  return store.read([](Database &db) {
    json::array protocols;
    auto stmt =
        db.prepare(std::string("SELECT ") + archive_columns + " FROM protocols ORDER BY id");
    while (stmt.step())
      protocols.push_back(archive_record(stmt));
    return json_response(200, json::object{{"protocols", std::move(protocols)}});
  });
}

// A segment that is no valid id gets the same 404 as an id without a record.
std::int64_t protocol_id_of(const std::string &segment) {
  auto id = path_id(segment);
  if (!id)
    throw ApiError(404, protocol_not_found);
  return *id;
}

Response get(Store &store, const std::string &segment) {
  std::int64_t id = protocol_id_of(segment);
  return store.read([&](Database &db) {
    auto stmt =
        db.prepare(std::string("SELECT ") + archive_columns + " FROM protocols WHERE id = ?");
    stmt.bind(1, id);
    if (!stmt.step())
      throw ApiError(404, protocol_not_found);
    return json_response(200, json::object{{"protocol", archive_record(stmt)}});
  });
}

// Sends the bytes stored at creation, but names the file after the template as it is called at
// download time.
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

// The handlers hold store by reference, so it must outlive the router. p[0] is the segment matched
// by "{}".
void add_protocol_routes(Router &router, Store &store) {
  router.add("POST", "/protocols",
             [&store](const Request &r, const PathParams &) { return create(store, r); });
  router.add("GET", "/protocols",
             [&store](const Request &, const PathParams &) { return list(store); });
  router.add("GET", "/protocols/{}",
             [&store](const Request &, const PathParams &p) { return get(store, p[0]); });
  router.add("GET", "/protocols/{}/file",
             [&store](const Request &, const PathParams &p) { return file(store, p[0]); });
}

} // namespace kalvor::backend
