/*
 * Exercises the table alone and after each loader to show which source wins: the shared MIME
 * database only fills gaps, while a mime.types file and single registrations replace earlier
 * entries, except that plain text does not displace JavaScript for ".js".
 */
#include "content_types.hpp"

#include <gtest/gtest.h>

namespace kalvor {
namespace {

TEST(ContentTypes, BuiltInTableCoversTheWebsCommonTypes) {
  const ContentTypes types;
  EXPECT_EQ(types.by_extension(".html"), "text/html; charset=utf-8");
  EXPECT_EQ(types.by_extension(".js"), "text/javascript; charset=utf-8");
  EXPECT_EQ(types.by_extension(".css"), "text/css; charset=utf-8");
  EXPECT_EQ(types.by_extension(".svg"), "image/svg+xml");
  EXPECT_EQ(types.by_extension(".wasm"), "application/wasm");
  // There is no ".JS" entry, so the lower-case table answers.
  EXPECT_EQ(types.by_extension(".JS"), "text/javascript; charset=utf-8");
  EXPECT_EQ(types.by_extension(".xlsx"), "");
  EXPECT_EQ(types.by_extension(""), "");
}

TEST(ContentTypes, MimeDatabaseAddsExtensionsButTheTableWins) {
  ContentTypes types;
  // Four of these lines register nothing: the comment and "bad line" have fewer than three fields,
  // "core" does not start with "*.", and "*.[ab]" is a real pattern.
  types.add_mime_globs(
      "# comment\n"
      "50:application/javascript:*.js\n"
      "55:application/vnd.openxmlformats-officedocument.spreadsheetml.sheet:*.xlsx\n"
      "50:application/x-first:*.dup\n"
      "40:application/x-second:*.dup\n"
      "50:text/x-csrc:*.c\n"
      "50:application/x-core:core\n"
      "50:application/x-glob:*.[ab]\n"
      "bad line\n");
  EXPECT_EQ(types.by_extension(".js"), "text/javascript; charset=utf-8");
  EXPECT_EQ(types.by_extension(".xlsx"),
            "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
  // The first line for ".dup" stays because has_exact turns the second away. Position in the text
  // decides, as the weights 50 and 40 are not compared.
  EXPECT_EQ(types.by_extension(".dup"), "application/x-first");
  EXPECT_EQ(types.by_extension(".c"), "text/x-csrc; charset=utf-8");
  EXPECT_EQ(types.by_extension(".[ab]"), "");
}

TEST(ContentTypes, MimeTypesFileOverridesTheTable) {
  ContentTypes types;
  types.add_mime_types_file("# comment line\n"
                            "image/x-portable  pnm ppm # trailing comment\n"
                            "application/xhtml+xml html\n"
                            "text/plain js txt\n"
                            "lonely/type\n");
  // The lone "#" after "ppm" ends that line's list.
  EXPECT_EQ(types.by_extension(".pnm"), "image/x-portable");
  EXPECT_EQ(types.by_extension(".ppm"), "image/x-portable");
  // The file writes "html" without a dot; the loader adds it, so the entry replaces the built-in
  // ".html".
  EXPECT_EQ(types.by_extension(".html"), "application/xhtml+xml");
  EXPECT_EQ(types.by_extension(".txt"), "text/plain; charset=utf-8");
  // A plain-text type for scripts would stop browsers from running the application.
  EXPECT_EQ(types.by_extension(".js"), "text/javascript; charset=utf-8");
}

// As the Windows registry gives them: one extension and type at a time.
TEST(ContentTypes, RegisteredTypesOverrideTheTable) {
  ContentTypes types;
  types.add_registered_type(".css", "text/css");
  types.add_registered_type(".xlsx",
                            "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
  // Refused after normalisation, which leaves the built-in type in force.
  types.add_registered_type(".js", "text/plain");
  // Has no slash, so set() drops it and the lookup below stays empty.
  types.add_registered_type(".bad", "not a type");
  EXPECT_EQ(types.by_extension(".css"), "text/css; charset=utf-8");
  EXPECT_EQ(types.by_extension(".xlsx"),
            "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
  EXPECT_EQ(types.by_extension(".js"), "text/javascript; charset=utf-8");
  EXPECT_EQ(types.by_extension(".bad"), "");
}

} // namespace
} // namespace kalvor
