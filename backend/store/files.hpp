#pragma once
// The files table: each template's uploaded workbooks (.xlsx bytes) with their first sheet's cells.

#include "store/database.hpp"

#include <boost/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalvor::backend {

struct FileRecord {
  std::int64_t id = 0;
  std::string name;
  std::int64_t template_id = 0;
  std::string created_at;
  std::string updated_at;
  std::optional<std::string> deleted_at;
  std::int64_t size = 0;
};

struct FileWithCells {
  FileRecord file;
  boost::json::value cells; // the stored document, with its key order
};

// The bytes of a file that is not deleted, with the template it belongs to.
struct FileContent {
  std::int64_t template_id = 0;
  std::string content;
};

struct NewFile {
  std::int64_t template_id = 0;
  std::string_view name;
  std::string_view content; // .xlsx
  std::string_view cells;   // JSON text
  std::string_view now;
};

class FileRepository {
public:
  explicit FileRepository(Database &db) : db_(db) {}

  std::int64_t create(const NewFile &file);
  // Files of templates that are not deleted, newest first.
  std::vector<FileRecord> list_of_live_templates();
  std::optional<FileWithCells> find(std::int64_t id);
  std::optional<FileContent> content(std::int64_t id);

private:
  Database &db_;
};

} // namespace kalvor::backend
