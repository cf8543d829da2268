/*
 * Takes in Excel workbooks for templates and serves their records and cells. An upload is parsed
 * from multipart, checked for name and size, converted if it is a legacy .xls, and stored together
 * with the cells read from it. That slow work runs between two store calls, outside both, so the
 * template is checked in each of them. template_file_content hands the stored bytes to code that
 * already has a database open.
 */
#include "resources/files.hpp"

#include "clock.hpp"
#include "common/utf8.hpp"
#include "common/whole_numbers.hpp"
#include "http/multipart.hpp"
#include "resources/json_input.hpp"
#include "resources/templates.hpp"
#include "store/files.hpp"

#include <xlsx.hpp>

namespace kalvor::backend {

namespace json = boost::json;

namespace {

constexpr auto conversion_time_limit = std::chrono::seconds(60);
constexpr const char *file_not_found = "Файл не найден";
// 25 MiB is 26,214,400 bytes. The body limit below adds 65,536 more, so a file slightly over the
// limit can still reach as_xlsx and get its specific message.
constexpr std::size_t max_file_size = 25u << 20;
// The upload's body: the file with room for the multipart framing around it.
constexpr std::size_t upload_body_limit = max_file_size + (64u << 10);

struct Upload {
  std::string name;
  std::string content; // .xlsx
};

// A missing parameter and one that is no valid id are refused alike with 400.
std::int64_t template_parameter(const Request &request) {
  auto it = request.query.find("template_id");
  auto id = it == request.query.end() ? std::nullopt : common::record_id(it->second);
  if (!id)
    throw ApiError(400, "Параметр \"template_id\": ожидается идентификатор шаблона");
  return *id;
}

// The name is stored and sent back in JSON as it came: bytes that are not UTF-8 would make those
// answers unreadable, and PostgreSQL refuses them and U+0000 alike.
void require_storable_file_name(const std::string &name) {
  if (!common::is_utf8(name) || name.find('\0') != std::string::npos)
    throw ApiError(400, "Имя файла должно быть текстом в UTF-8 без символа U+0000");
}

// The first part named "file" is taken and later ones are ignored. It is moved out because the
// parsed parts live only as long as the loop.
FormPart file_part(const Request &request) {
  for (auto &part : parse_multipart(request.header("content-type"), request.body))
    if (part.name == "file") {
      require_storable_file_name(part.filename);
      return std::move(part);
    }
  throw ApiError(400, "В запросе нет файла (часть формы \"file\")");
}

// The stored name: a file converted from .xls keeps its name with the extension of what is kept.
std::string stored_name(std::string name, bool converted) {
  if (name.empty())
    return "template.xlsx";
  // "a.xls" becomes "a.xlsx" and "A.XLS" becomes "A.XLSx"; a converted file with another ending
  // keeps its name.
  if (converted && (name.ends_with(".xls") || name.ends_with(".XLS")))
    name += 'x';
  return name;
}

// Emptiness and size are checked before the content is examined. The format is told from the
// bytes, so an .xls file under another name is converted too.
Upload as_xlsx(FormPart part, const FileSettings &settings) {
  if (part.data.empty())
    throw ApiError(400, "Файл пуст");
  if (part.data.size() > max_file_size)
    throw ApiError(413, "Файл больше 25 МиБ");
  if (!xlsx::is_legacy_xls(part.data))
    return {stored_name(part.filename, false), std::move(part.data)};
  // An empty soffice setting means there is no converter to run.
  if (settings.soffice.empty())
    throw ApiError(415, "Формат .xls не поддерживается: сохраните файл как .xlsx");
  return {stored_name(part.filename, true),
          xlsx::convert_xls_to_xlsx(part.data, settings.soffice, conversion_time_limit)};
}

json::object cells_json(const xlsx::TemplateCells &cells) {
  return {{"cells", cells.cells}, {"merged", cells.merged}};
}

Response upload(Store &store, const Request &request, const FileSettings &settings) {
  std::int64_t template_id = template_parameter(request);
  // An unknown template is refused here, before the upload is parsed or converted.
  store.read([&](Database &db) { require_live_template(db, template_id); });
  Upload file = as_xlsx(file_part(request), settings);
  // If the workbook cannot be read, this throws before the write, so nothing is stored.
  json::object cells = cells_json(xlsx::read_template(file.content));
  // Serialised now because cells is moved into the answer at the end.
  std::string cells_text = json::serialize(cells);
  std::string now = now_iso();
  auto id = store.write([&](Database &db) {
    // The template may have been deleted since the first check, while the file was being read or
    // converted.
    require_live_template(db, template_id);
    return FileRepository(db).create({.template_id = template_id,
                                      .name = file.name,
                                      .content = file.content,
                                      .cells = cells_text,
                                      .now = now});
  });
  return json_response(
      201,
      json::object{{"file_id", id_text(id)}, {"name", file.name}, {"cells", std::move(cells)}});
}

// Holds the fields common to the list and the single file. Cells are left out, and a file that is
// not deleted has a null deleted_at.
json::object file_json(const FileRecord &file) {
  return {{"id", id_text(file.id)},
          {"name", file.name},
          {"template_id", id_text(file.template_id)},
          {"created_at", file.created_at},
          {"updated_at", file.updated_at},
          {"deleted_at", file.deleted_at ? json::value(*file.deleted_at) : json::value(nullptr)},
          {"size", file.size}};
}

// Files of deleted templates leave the list with their template.
Response list(Store &store) {
  auto files = store.read([](Database &db) { return FileRepository(db).list_of_live_templates(); });
  json::array listed;
  listed.reserve(files.size());
  for (const auto &file : files)
    listed.push_back(file_json(file));
  return json_response(200, json::object{{"files", std::move(listed)}});
}

Response get(Store &store, const std::string &segment) {
  auto id = common::record_id(segment);
  if (!id)
    throw ApiError(404, file_not_found);
  // The lookup gives the record and its cells together; only this answer carries the cells, so the
  // list stays small.
  auto found = store.read([&](Database &db) { return FileRepository(db).find(*id); });
  if (!found)
    throw ApiError(404, file_not_found);
  json::object file = file_json(found->file);
  file["cells"] = std::move(found->cells);
  return json_response(200, json::object{{"file", std::move(file)}});
}

} // namespace

// Runs inside the caller's store access, so the caller can combine it with other queries there. A
// missing file is reported before the owner is compared.
std::string template_file_content(Database &db, std::int64_t file_id, std::int64_t template_id) {
  auto file = FileRepository(db).content(file_id);
  if (!file)
    throw ApiError(404, file_not_found);
  if (file->template_id != template_id)
    throw ApiError(400,
                   "Файл " + id_text(file_id) + " не относится к шаблону " + id_text(template_id));
  return std::move(file->content);
}

void add_file_routes(Router &router, Resources &resources) {
  Store &store = resources.store;
  // The administrator check precedes all parsing. This route passes its own body limit to make
  // room for a workbook, and its handler keeps references to auth and the file settings, which
  // must outlive the router.
  router.add(
      "POST", "/files/upload",
      [&store, &auth = resources.auth, &settings = resources.files](const Request &r,
                                                                    const PathParams &) {
        auth.require_admin(r);
        return upload(store, r, settings);
      },
      upload_body_limit);
  router.add("GET", "/files",
             [&store](const Request &, const PathParams &) { return list(store); });
  router.add("GET", "/files/{}",
             [&store](const Request &, const PathParams &p) { return get(store, p[0]); });
}

} // namespace kalvor::backend
