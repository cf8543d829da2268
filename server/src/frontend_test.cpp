/*
 * Runs whole requests through FrontendHandler against small embedded trees and compares status,
 * headers and bytes. The fixture's get uses the shared tree, while request takes a tree, so that a
 * test can leave out the index. The cases follow the handler's choices: file, start page or
 * redirect, then content type, ranges and preconditions, and last a tree without a start page.
 */
#include "frontend.hpp"

#include <gtest/gtest.h>

#include <array>

namespace kalvor {
namespace {

namespace http = boost::beast::http;
using namespace std::string_view_literals;

constexpr std::string_view start_page = "<!doctype html><title>start</title>";

// In digits.txt each byte equals its offset, so a range's body shows which bytes were picked. The
// data file has no extension and starts with the PNG signature, and assets has no index.html.
constexpr std::array files{
    EmbeddedFile{"dist/assets/data", "\x89PNG\r\n\x1a\n...."sv},
    EmbeddedFile{"dist/assets/digits.txt", "0123456789"},
    EmbeddedFile{"dist/assets/empty.txt", ""},
    EmbeddedFile{"dist/assets/index-abc.css", "body{}"},
    EmbeddedFile{"dist/assets/index-abc.js", "console.log(1)"},
    EmbeddedFile{"dist/assets/nested/deep.txt", "deep"},
    EmbeddedFile{"dist/index.html", start_page},
};

class Frontend : public ::testing::Test {
protected:
  Reply get(const std::string &target,
            std::vector<std::pair<std::string, std::string>> headers = {},
            std::string_view method = "GET") const {
    return request(tree(), target, headers, method);
  }

  // The names lose their "dist/" prefix here, so that /assets/data finds dist/assets/data.
  // std::get throws if sub_tree yields no tree.
  static FileTree tree() { return std::get<FileTree>(FileTree(files).sub_tree("dist")); }

  // The parsed target, header fields and handler end with this call, so the returned reply must
  // not refer to them; callers read its bytes afterwards.
  Reply request(const FileTree &root, const std::string &target,
                const std::vector<std::pair<std::string, std::string>> &headers,
                std::string_view method) const {
    const auto parsed = parse_request_target(target);
    EXPECT_TRUE(parsed) << target;
    HeaderList fields;
    for (const auto &[name, value] : headers)
      fields.add(name, value);
    const FrontendHandler handler(root, types_);
    return handler.handle({method, *parsed, fields});
  }

  static std::string header(const Reply &reply, std::string_view name) {
    const auto it = reply.fields.find(name);
    return it == reply.fields.end() ? "" : std::string(it->value());
  }

  // The missing Accept-Ranges and fixed length tell the fallback from "/", which sends the same
  // bytes through serve_content.
  static bool is_start_page(const Reply &reply) {
    return reply.status == 200 && reply.bytes() == start_page &&
           header(reply, "Content-Type") == "text/html; charset=utf-8" &&
           header(reply, "Accept-Ranges").empty() && !reply.fixed_length;
  }

  ContentTypes types_;
};

TEST_F(Frontend, ServesFilesAndTheStartPageForEverythingElse) {
  const Reply root = get("/");
  EXPECT_EQ(root.status, 200);
  EXPECT_EQ(root.bytes(), start_page);
  EXPECT_EQ(header(root, "Accept-Ranges"), "bytes");

  const Reply module = get("/assets/index-abc.js");
  EXPECT_EQ(module.status, 200);
  EXPECT_EQ(module.bytes(), "console.log(1)");
  EXPECT_EQ(header(module, "Content-Type"), "text/javascript; charset=utf-8");
  EXPECT_TRUE(module.fixed_length);
  EXPECT_EQ(header(get("/assets/index-abc.css"), "Content-Type"), "text/css; charset=utf-8");
  EXPECT_EQ(get("/assets/nested/deep.txt").bytes(), "deep");

  // "/assets/" and "/assets/nested/" name real folders, but the first lookup keeps the trailing
  // slash and finds nothing. "/assets/index.html" falls back as well, since the redirect for index
  // paths lies behind that lookup.
  for (const char *fallback :
       {"/assets/", "/templates/7/edit", "/favicon.ico", "/assets/missing.js", "/assets/index.html",
        "/assets/nested/", "/index.html/x"})
    EXPECT_TRUE(is_start_page(get(fallback))) << fallback;
  EXPECT_TRUE(is_start_page(get("/templates/", {}, "POST")));
  EXPECT_TRUE(is_start_page(get("/templates/", {}, "DELETE")));
}

TEST_F(Frontend, RedirectsTheIndexAndFoldersWithoutTrailingSlash) {
  // The locations are relative: from /assets/nested, "nested/" leads to /assets/nested/. The query
  // is carried over after the slash.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/index.html", "./"},      {"/index.html?a=1", "./?a=1"}, {"/assets", "assets/"},
      {"/assets?x", "assets/?x"}, {"/assets/nested", "nested/"},
  };
  for (const auto &[target, location] : cases) {
    const Reply reply = get(target);
    EXPECT_EQ(reply.status, 301) << target;
    EXPECT_EQ(header(reply, "Location"), location) << target;
    EXPECT_EQ(header(reply, "Content-Type"), "") << target;
    EXPECT_EQ(reply.bytes(), "") << target;
  }
}

TEST_F(Frontend, TypesUnknownExtensionsBySniffing) {
  EXPECT_EQ(header(get("/assets/data"), "Content-Type"), "image/png");
  EXPECT_EQ(header(get("/assets/empty.txt"), "Content-Type"), "text/plain; charset=utf-8");
}

TEST_F(Frontend, ServesSingleAndMultipleRanges) {
  const Reply single = get("/assets/digits.txt", {{"Range", "bytes=2-4"}});
  EXPECT_EQ(single.status, 206);
  EXPECT_EQ(single.bytes(), "234");
  EXPECT_EQ(header(single, "Content-Range"), "bytes 2-4/10");
  EXPECT_EQ(header(single, "Content-Type"), "text/plain; charset=utf-8");

  // The parts overlap at byte 1 and are still both sent, since 2 + 2 bytes do not exceed the
  // file's 10.
  const Reply multi = get("/assets/digits.txt", {{"Range", "bytes=0-1,1-2"}});
  EXPECT_EQ(multi.status, 206);
  const std::string type = header(multi, "Content-Type");
  ASSERT_TRUE(type.starts_with("multipart/byteranges; boundary="));
  const std::string boundary = type.substr(type.find('=') + 1);
  EXPECT_EQ(boundary.size(), 60u);
  EXPECT_EQ(multi.bytes(), "--" + boundary +
                               "\r\nContent-Range: bytes 0-1/10\r\nContent-Type: text/plain; "
                               "charset=utf-8\r\n\r\n01\r\n--" +
                               boundary +
                               "\r\nContent-Range: bytes 1-2/10\r\nContent-Type: text/plain; "
                               "charset=utf-8\r\n\r\n12\r\n--" +
                               boundary + "--\r\n");
  EXPECT_TRUE(multi.fixed_length);
}

TEST_F(Frontend, IgnoresRangesThatCannotHelp) {
  // Each range covers 9 bytes, and 18 is more than the file's 10, so the whole file is sent.
  EXPECT_EQ(get("/assets/digits.txt", {{"Range", "bytes=0-8,1-9"}}).status, 200);
  // serve_content sends no ETag that "x" could match, so the range is dropped.
  EXPECT_EQ(get("/assets/digits.txt", {{"Range", "bytes=0-1"}, {"If-Range", "\"x\""}}).status, 200);
  EXPECT_EQ(get("/assets/empty.txt", {{"Range", "bytes=5-"}}).status, 200);
}

TEST_F(Frontend, RefusesBadRangesWith416) {
  // The last byte has offset 9, so a range from 10 on misses the file.
  const Reply beyond = get("/assets/digits.txt", {{"Range", "bytes=10-"}});
  EXPECT_EQ(beyond.status, 416);
  EXPECT_EQ(header(beyond, "Content-Range"), "bytes */10");
  EXPECT_EQ(beyond.bytes(), "invalid range: failed to overlap\n");
  EXPECT_EQ(header(beyond, "Content-Type"), "text/plain; charset=utf-8");
  EXPECT_EQ(header(beyond, "X-Content-Type-Options"), "nosniff");

  const Reply malformed = get("/assets/digits.txt", {{"Range", "bytes=x-1"}});
  EXPECT_EQ(malformed.status, 416);
  EXPECT_EQ(header(malformed, "Content-Range"), "");
  EXPECT_EQ(malformed.bytes(), "invalid range\n");
}

TEST_F(Frontend, AnswersConditionalRequests) {
  EXPECT_EQ(get("/assets/digits.txt", {{"If-None-Match", "*"}}).status, 304);
  // A tag such as "v1" matches no file here, while "*" matches any file that exists.
  EXPECT_EQ(get("/assets/digits.txt", {{"If-Match", "\"v1\""}}).status, 412);
  EXPECT_EQ(get("/assets/digits.txt", {{"If-Match", "*"}}).status, 200);
  // The date is not consulted: serve_content passes on only If-Match and If-None-Match.
  EXPECT_EQ(
      get("/assets/digits.txt", {{"If-Modified-Since", "Mon, 02 Jan 2006 15:04:05 GMT"}}).status,
      200);
}

TEST_F(Frontend, MissingStartPageGives500) {
  constexpr std::array no_index{EmbeddedFile{"dist/assets/app.js", "x"}};
  const FileTree root = std::get<FileTree>(FileTree(no_index).sub_tree("dist"));
  // "/" is looked up as index.html and the others miss the tree, so all three end in start_page.
  for (const char *target : {"/", "/templates/", "/assets/"}) {
    const Reply reply = request(root, target, {}, "GET");
    EXPECT_EQ(reply.status, 500) << target;
    EXPECT_EQ(reply.bytes(), "index.html not found\n");
    EXPECT_EQ(header(reply, "Content-Type"), "text/plain; charset=utf-8");
  }
  EXPECT_EQ(request(root, "/assets/app.js", {}, "GET").status, 200);
}

} // namespace
} // namespace kalvor
