/*
 * Runs parse_multipart on one well-formed body whose details are easy to misread, on a table of
 * malformed bodies, and on content types that must be refused. The tables name the expected
 * status, which is compared with the one carried by ApiError.
 */
#include "http/multipart.hpp"

#include "http/types.hpp"

#include <gtest/gtest.h>

namespace kalvor::backend {
namespace {

TEST(MultipartTest, ReadsEveryPartWithItsNameAndFileName) {
  // The second part's data holds a zero byte and "\r\n--b", which starts like the delimiter "--b1"
  // without being one. The explicit length 13 keeps the string from ending at the zero byte. The
  // data's own final line break must survive, because another one precedes the delimiter.
  const std::string body =
      std::string("preamble\r\n--b1\r\n"
                  "Content-Disposition: form-data; name=\"note\"\r\n\r\n"
                  "hello\r\n") +
      "--b1\r\n"
      "content-disposition: form-data; name=\"file\"; filename=\"a; \\\"b\\\".xlsx\"\r\n"
      "Content-Type: application/octet-stream\r\n\r\n" +
      std::string("bin\r\n--b\0ry\r\n", 13) + "\r\n--b1--\r\n";
  auto parts = parse_multipart("multipart/form-data; boundary=\"b1\"", body);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0].name, "note");
  EXPECT_EQ(parts[0].data, "hello");
  EXPECT_EQ(parts[1].name, "file");
  EXPECT_EQ(parts[1].filename, "a; \"b\".xlsx");
  EXPECT_EQ(parts[1].content_type, "application/octet-stream");
  EXPECT_EQ(parts[1].data, std::string("bin\r\n--b\0ry\r\n", 13));
}

TEST(MultipartTest, RefusesBrokenBodies) {
  const std::string part = "Content-Disposition: form-data; name=\"file\"\r\n\r\nx\r\n";
  // 200 marks the body that must parse without an exception.
  const std::pair<std::string, int> cases[] = {
      {"", 400},
      {"--b\r\n" + part, 400},                                          // no closing delimiter
      {"--b\r\nContent-Disposition: form-data\r\n\r\nx\r\n--b--", 400}, // no name
      {"--b\r\nNo-Colon\r\n\r\nx\r\n--b--", 400},
      {"--b\r\nContent-Disposition: attachment; name=\"f\"\r\n\r\nx\r\n--b--", 400},
      {"--b\r\nContent-Disposition: form-data; name=\"unterminated\r\n\r\nx\r\n--b--", 400},
      {"--bX" + part + "--b--", 400},
      {":--b\r\n" + part + "--b--", 400}, // one byte of preamble without a line break
      {"--b\r\n" + part + "--b--", 200},
  };
  for (const auto &[body, status] : cases) {
    try {
      parse_multipart("multipart/form-data; boundary=b", body);
      // Reached only when nothing was thrown, so a case that expects 400 fails here.
      EXPECT_EQ(status, 200) << body;
    } catch (const ApiError &error) {
      EXPECT_EQ(error.status, status) << body;
    }
  }
}

TEST(MultipartTest, RefusesOtherContentTypes) {
  // The last two types lack a usable boundary: one has none, the other an empty one.
  for (const char *type :
       {"application/json", "multipart/form-data", "multipart/form-data; boundary="}) {
    try {
      parse_multipart(type, "--b--");
      ADD_FAILURE() << type;
    } catch (const ApiError &error) {
      EXPECT_EQ(error.status, 415) << type;
    }
  }
}

} // namespace
} // namespace kalvor::backend
