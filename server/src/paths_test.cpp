/*
 * Checks the path helpers against tables of inputs and expected results, with the edge cases
 * around roots, dots and trailing slashes.
 */
#include "paths.hpp"

#include <gtest/gtest.h>

namespace kalvor {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// "a/../.." gives "..": the first ".." removes "a", and the second has nothing left to remove and
// is kept. Under a root it would vanish, as in "/..".
TEST(CleanPath, CollapsesSlashesDotsAndDoubleDots) {
  const Pairs cases = {
      {"", "."},
      {".", "."},
      {"/", "/"},
      {"//", "/"},
      {"abc", "abc"},
      {"/abc/", "/abc"},
      {"a//b", "a/b"},
      {"/a/./b", "/a/b"},
      {"/a/b/..", "/a"},
      {"/..", "/"},
      {"/../a", "/a"},
      {"a/../..", ".."},
      {"../a/..", ".."},
      {"../../a", "../../a"},
      {"a/b/../../c", "c"},
      {"/a/b/c/../../..", "/"},
      {"/api/../x", "/x"},
      {"a/.", "a"},
      {"./a", "a"},
      {"..", ".."},
  };
  for (const auto &[path, cleaned] : cases)
    EXPECT_EQ(clean_path(path), cleaned) << path;
}

// "/a/./" ends in a slash and keeps it, while "/a/." ends in a dot and becomes "/a".
TEST(CanonicalRequestPath, RootsCleansAndKeepsTheTrailingSlash) {
  const Pairs cases = {
      {"", "/"},
      {"/", "/"},
      {"x", "/x"},
      {"//api", "/api"},
      {"/a//b/", "/a/b/"},
      {"/a/./", "/a/"},
      {"/a/..", "/"},
      {"/a/../", "/"},
      {"/api/", "/api/"},
      {"/a/.", "/a"},
      {"/templates/7/edit", "/templates/7/edit"},
  };
  for (const auto &[path, canonical] : cases)
    EXPECT_EQ(canonical_request_path(path), canonical) << path;
}

// Dots inside a longer element are allowed, so "a..b" passes while "a/../b" does not.
TEST(TreeNames, RejectEmptyDotAndDoubleDotElements) {
  for (const char *valid : {".", "index.html", "assets", "assets/index.js", "a/b/c", "a..b"})
    EXPECT_TRUE(is_valid_tree_name(valid)) << valid;
  for (const char *invalid : {"", "/", "/a", "a/", "a//b", "./a", "a/.", "..", "a/../b"})
    EXPECT_FALSE(is_valid_tree_name(invalid)) << invalid;
}

// The dot in "a.b/file" belongs to a directory and gives no extension; "file." gives just the dot.
TEST(PathParts, ExtensionAndLastElement) {
  EXPECT_EQ(extension_of("assets/index.js"), ".js");
  EXPECT_EQ(extension_of("archive.tar.gz"), ".gz");
  EXPECT_EQ(extension_of("a.b/file"), "");
  EXPECT_EQ(extension_of("file."), ".");
  EXPECT_EQ(last_element("/assets"), "assets");
  EXPECT_EQ(last_element("/a/b/"), "b");
  EXPECT_EQ(last_element("/"), "/");
  EXPECT_EQ(last_element(""), ".");
}

} // namespace
} // namespace kalvor
