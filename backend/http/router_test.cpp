/*
 * Checks which body limit Router reports for a method and path: the matching route's own, or
 * json_body_limit when no route takes the request.
 */
#include "http/router.hpp"

#include <gtest/gtest.h>

namespace kalvor::backend {
namespace {

TEST(RouterTest, BodyLimitIsTheOneDeclaredWithTheMatchingRoute) {
  Router router;
  // Only fills the routes: body_limit looks a route up without calling its handler.
  auto answer = [](const Request &, const PathParams &) { return error_response(200, ""); };
  router.add("POST", "/files/upload", answer, 100);
  router.add("GET", "/files/upload", answer);
  router.add("PUT", "/templates/{}/file", answer, 200);
  struct Case {
    const char *method;
    const char *path;
    std::size_t limit;
  };
  // Methods are compared case-sensitively, so "post" finds no route. "/templates//file" has two
  // segments against the pattern's three, so an empty segment does not fill "{}".
  const Case cases[] = {
      {"POST", "/files/upload", 100},
      {"POST", "/files/upload/", 100},
      {"GET", "/files/upload", json_body_limit},
      {"PATCH", "/files/upload", json_body_limit}, // answered 405
      {"POST", "/files/upload/x", json_body_limit},
      {"POST", "/files", json_body_limit},
      {"POST", "/files/uploads", json_body_limit},
      {"post", "/files/upload", json_body_limit},
      {"PUT", "/templates/7/file", 200},
      {"PUT", "/templates//file", json_body_limit},
      {"POST", "", json_body_limit},
      {"", "/files/upload", json_body_limit},
  };
  for (const auto &c : cases)
    EXPECT_EQ(router.body_limit(c.method, c.path), c.limit) << c.method << " " << c.path;
}

} // namespace
} // namespace kalvor::backend
