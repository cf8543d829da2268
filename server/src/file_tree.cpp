#include "file_tree.hpp"

#include "paths.hpp"

#include <algorithm>

namespace kalvor {

std::variant<FileTree, std::string> FileTree::sub_tree(std::string_view folder) const {
  if (!is_valid_tree_name(folder))
    return "sub " + std::string(folder) + ": invalid name";
  if (folder == ".")
    return *this;
  return FileTree(files_, prefix_ + std::string(folder) + "/");
}

std::optional<TreeEntry> FileTree::open(std::string_view name) const {
  if (!is_valid_tree_name(name))
    return std::nullopt;
  const std::string full = name == "." ? prefix_ : prefix_ + std::string(name);
  const auto first_not_before = std::lower_bound(
      files_.begin(), files_.end(), full,
      [](const EmbeddedFile &file, const std::string &key) { return file.name < key; });
  if (first_not_before == files_.end())
    return std::nullopt;
  if (first_not_before->name == full)
    return TreeEntry{false, first_not_before->data};
  // A folder exists when some file name continues the name with a slash; such names sort
  // right after the name itself (with the root, any file at all).
  const std::string folder_prefix = full.empty() || full.back() == '/' ? full : full + "/";
  if (first_not_before->name.starts_with(folder_prefix))
    return TreeEntry{true, {}};
  const auto in_folder = std::lower_bound(
      first_not_before, files_.end(), folder_prefix,
      [](const EmbeddedFile &file, const std::string &key) { return file.name < key; });
  if (in_folder != files_.end() && in_folder->name.starts_with(folder_prefix))
    return TreeEntry{true, {}};
  return std::nullopt;
}

} // namespace kalvor
