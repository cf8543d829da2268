/*
 * Checks lookups in a sub-tree, where folders exist only as leading parts of file names, and how
 * sub_tree treats invalid and unknown folder names.
 */
#include "file_tree.hpp"

#include <gtest/gtest.h>

#include <array>

namespace kalvor {
namespace {

// Must stay sorted by name, since open() uses a binary search. "-" sorts before "/", so
// "dist/assets-old.js" comes between "dist/assets" and that folder's files, which makes
// open("assets") need its second search.
constexpr std::array files{
    EmbeddedFile{"dist/assets-old.js", "old"},
    EmbeddedFile{"dist/assets/a.js", "a"},
    EmbeddedFile{"dist/index.html", "page"},
    EmbeddedFile{"other/x", "x"},
};

TEST(FileTree, OpensFilesAndImpliedFoldersOfASubTree) {
  const FileTree dist = std::get<FileTree>(FileTree(files).sub_tree("dist"));
  EXPECT_EQ(dist.open("index.html")->data, "page");
  EXPECT_EQ(dist.open("assets/a.js")->data, "a");
  EXPECT_TRUE(dist.open("assets")->is_folder);
  EXPECT_TRUE(dist.open(".")->is_folder);
  EXPECT_FALSE(dist.open("assets-old.js")->is_folder);
  for (const char *absent :
       {"x", "other/x", "assets/", "/index.html", "assets/../index.html", "", "asset", "index.htm"})
    EXPECT_FALSE(dist.open(absent)) << absent;
}

TEST(FileTree, SubTreeNeedsAValidName) {
  EXPECT_TRUE(std::holds_alternative<std::string>(FileTree(files).sub_tree("../dist")));
  // A folder that does not exist is an empty tree, not an error.
  const FileTree missing = std::get<FileTree>(FileTree(files).sub_tree("nothing"));
  EXPECT_FALSE(missing.open("index.html"));
}

} // namespace
} // namespace kalvor
