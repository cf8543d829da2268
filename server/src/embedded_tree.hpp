#pragma once

#include <span>
#include <string_view>

namespace kalvor {

// One file compiled into the program, named by its slash-separated path within the tree.
struct EmbeddedFile {
  std::string_view name;
  std::string_view data;
};

// The files of the tree compiled into this binary, sorted by name. Defined by the source that
// the tree generator writes for each binary.
std::span<const EmbeddedFile> embedded_files();

} // namespace kalvor
