#pragma once

#include "embedded_tree.hpp"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace kalvor {

// What a name opens in a file tree: a file with its bytes, or a folder.
struct TreeEntry {
  bool is_folder = false;
  std::string_view data;
};

// A read-only view of an embedded file tree, possibly rooted at one of its folders. Folders exist
// implicitly as the leading parts of file names.
class FileTree {
public:
  explicit FileTree(std::span<const EmbeddedFile> files) : files_(files) {}

  // The sub-tree rooted at a folder; an error text when the folder name is not a valid name.
  std::variant<FileTree, std::string> sub_tree(std::string_view folder) const;

  // Opens a valid tree name ("." is the root); nothing when the name is invalid or absent.
  std::optional<TreeEntry> open(std::string_view name) const;

private:
  FileTree(std::span<const EmbeddedFile> files, std::string prefix)
      : files_(files), prefix_(std::move(prefix)) {}

  std::span<const EmbeddedFile> files_;
  std::string prefix_; // "" or "folder/"
};

} // namespace kalvor
