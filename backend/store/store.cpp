#include "store/store.hpp"

#include "store/sqlite/schema.hpp"

#include <filesystem>

namespace kalvor::backend {
namespace {

std::string with_created_folder(const std::string &path) {
  auto folder = std::filesystem::path(path).parent_path();
  if (!folder.empty())
    std::filesystem::create_directories(folder);
  return path;
}

} // namespace

Store::Store(const std::string &path)
    : db_(with_created_folder(path)), schema_before_(migrate(db_)) {}

} // namespace kalvor::backend
