/*
 * Writes uploaded workbooks to the files table and reads them back at three depths: plain columns
 * for a listing, the same columns plus the cells for one file, or only the bytes. The workbook
 * bytes leave the database only through content(), so listing stays cheap. Deletion is a mark on
 * the row: content() skips marked files, while find() still returns them, and the listing looks
 * only at the template's mark.
 */
#include "store/files.hpp"

#include "store/records.hpp"

namespace kalvor::backend {

namespace {

// The order must match the indexes 0 to 6 in file_record(), and find() reads its extra column at
// 7. Every query using this list has to alias files as f.
constexpr const char *record_columns =
    "f.id, f.name, f.template_id, f.created_at, f.updated_at, f.deleted_at, f.size";

FileRecord file_record(const Statement &row) {
  return {row.integer(0), row.text(1), row.integer(2),
          row.text(3),    row.text(4), row.is_null(5) ? std::nullopt : std::optional(row.text(5)),
          row.integer(6)};
}

} // namespace

std::int64_t FileRepository::create(const NewFile &file) {
  // The stored size is the byte count of the content itself, so the two agree from the start.
  return returned_id(
      db_.prepare("INSERT INTO files(template_id, name, content, size, cells, created_at, "
                  "updated_at) VALUES(?, ?, ?, ?, ?, ?, ?) RETURNING id")
          .bind(1, file.template_id)
          .bind(2, file.name)
          .bind_blob(3, file.content)
          .bind(4, static_cast<std::int64_t>(file.content.size()))
          .bind(5, file.cells)
          .bind(6, file.now)
          .bind(7, file.now));
}

// The browser takes the first of the files with the latest time, which is then the one a copy of
// the template takes; the id breaks ties so that both engines agree on that first one.
std::vector<FileRecord> FileRepository::list_of_live_templates() {
  auto stmt = db_.prepare(std::string("SELECT ") + record_columns +
                          " FROM files f JOIN templates t ON t.id = f.template_id "
                          "WHERE t.deleted_at IS NULL ORDER BY f.updated_at DESC, f.id DESC");
  std::vector<FileRecord> files;
  while (stmt.step())
    files.push_back(file_record(stmt));
  return files;
}

std::optional<FileWithCells> FileRepository::find(std::int64_t id) {
  auto stmt = db_.prepare(std::string("SELECT ") + record_columns +
                          ", f.cells FROM files f WHERE f.id = ?");
  stmt.bind(1, id);
  if (!stmt.step())
    return std::nullopt;
  return FileWithCells{file_record(stmt), json_column(stmt, 7)};
}

std::optional<FileContent> FileRepository::content(std::int64_t id) {
  auto stmt =
      db_.prepare("SELECT template_id, content FROM files WHERE id = ? AND deleted_at IS NULL");
  stmt.bind(1, id);
  if (!stmt.step())
    return std::nullopt;
  return FileContent{stmt.integer(0), stmt.blob(1)};
}

} // namespace kalvor::backend
