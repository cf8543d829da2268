/*
 * Checks the escaping, splitting and joining of request paths and queries on plain strings, with
 * no server started. The cases follow a path from the escaped target a client sends, through its
 * decoded and raw forms, to the escaped form that is sent on.
 */
#include "url_paths.hpp"

#include <gtest/gtest.h>

namespace kalvor {
namespace {

TEST(EscapePath, EscapesAllButUnreservedAndPathReservedCharacters) {
  EXPECT_EQ(escape_path("/a-b_c.d~e/$&+,;=:@"), "/a-b_c.d~e/$&+,;=:@");
  EXPECT_EQ(escape_path("!'()*[]"), "%21%27%28%29%2A%5B%5D");
  EXPECT_EQ(escape_path("a b?#%"), "a%20b%3F%23%25");
  // Each of the seven Cyrillic letters is two bytes in UTF-8 and bytes are escaped one by one, so
  // fourteen escapes come out.
  EXPECT_EQ(escape_path("/шаблоны"), "/%D1%88%D0%B0%D0%B1%D0%BB%D0%BE%D0%BD%D1%8B");
}

TEST(RequestTarget, SplitsPathAndQueryAndKeepsTheRawForm) {
  const auto plain = parse_request_target("/api/templates/?a=1&b=2");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->path.decoded, "/api/templates/");
  EXPECT_EQ(plain->path.raw, "");
  EXPECT_EQ(plain->query, "a=1&b=2");

  const auto escaped = parse_request_target("/api/a%2Fb?");
  ASSERT_TRUE(escaped);
  EXPECT_EQ(escaped->path.decoded, "/api/a/b");
  // The raw form is kept because the standard escaping of "/api/a/b" leaves the slash bare and
  // would lose the %2F.
  EXPECT_EQ(escaped->path.raw, "/api/a%2Fb");
  EXPECT_EQ(escaped->query, "");
  EXPECT_TRUE(escaped->has_query_mark);

  const auto absolute = parse_request_target("http://example.com:8/x%20y?q");
  ASSERT_TRUE(absolute);
  EXPECT_EQ(absolute->path.decoded, "/x y");
  EXPECT_EQ(absolute->query, "q");

  // "example.com:443" is the authority form used by CONNECT, which counts as neither accepted
  // form.
  for (const char *bad : {"", "*", "x/y", "/a%zz", "example.com:443"})
    EXPECT_FALSE(parse_request_target(bad)) << bad;
}

TEST(UrlPath, SendsTheRawFormOnlyWhileItStillEncodesTheDecodedPath) {
  UrlPath path = UrlPath::from_escaped("/a%2Fb", "/a/b");
  EXPECT_EQ(path.escaped(), "/a%2Fb");
  // The raw form now decodes to "/a/b" rather than "/b", so the standard escaping takes over.
  path.decoded = "/b";
  EXPECT_EQ(path.escaped(), "/b");
  EXPECT_EQ(UrlPath::from_escaped("/a|b", "/a|b").escaped(), "/a%7Cb");
}

TEST(JoinPaths, PutsExactlyOneSlashAtTheSeam) {
  EXPECT_EQ(join_with_single_slash("", ""), "/");
  EXPECT_EQ(join_with_single_slash("", "/x"), "/x");
  EXPECT_EQ(join_with_single_slash("/svc", "/x"), "/svc/x");
  EXPECT_EQ(join_with_single_slash("/svc/", "/x"), "/svc/x");
  EXPECT_EQ(join_with_single_slash("/svc", "x"), "/svc/x");
  EXPECT_EQ(join_with_single_slash("/svc/", "x"), "/svc/x");

  const UrlPath joined =
      join_url_paths(UrlPath{"/s v", ""}, UrlPath::from_escaped("/a%2Fb", "/a/b"));
  EXPECT_EQ(joined.decoded, "/s v/a/b");
  // The base has no raw form, so its standard escaping is joined to the raw request path.
  EXPECT_EQ(joined.raw, "/s%20v/a%2Fb");
}

TEST(JoinQueries, JoinsWithAmpersandWhenBothArePresent) {
  EXPECT_EQ(join_queries("k=v", "a=1"), "k=v&a=1");
  EXPECT_EQ(join_queries("", "a=1"), "a=1");
  EXPECT_EQ(join_queries("k=v", ""), "k=v");
  EXPECT_EQ(join_queries("", ""), "");
}

} // namespace
} // namespace kalvor
