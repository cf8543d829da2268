/*
 * Runs request targets through the real parser and then the router, so the expectations cover
 * decoding, path cleaning and escaping together.
 */
#include "router.hpp"

#include <gtest/gtest.h>

namespace kalvor {
namespace {

Route route(const std::string &target) {
  const auto parsed = parse_request_target(target);
  EXPECT_TRUE(parsed) << target;
  return route_request(*parsed);
}

TEST(Router, SendsApiPathsToTheForwarderAndTheRestToTheFrontEnd) {
  for (const char *api : {"/api/", "/api/templates/", "/api/x?y=1"})
    EXPECT_EQ(std::get<Destination>(route(api)), Destination::api) << api;
  // "/apis" and "/x/api/" show that the prefix counts only as a whole first segment.
  for (const char *front :
       {"/", "/index.html", "/assets/", "/apis", "/templates/7/edit", "/x/api/"})
    EXPECT_EQ(std::get<Destination>(route(front)), Destination::frontend) << front;
}

TEST(Router, RedirectsToTheCleanedPathWithTheQueryKept) {
  // Escaped slashes and dots are decoded before cleaning, so "/a%2F%2Fb" collapses to "/a/b",
  // while non-ASCII bytes come back escaped. An empty query loses its question mark.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/api", "/api/"},     {"/api?x=1", "/api/?x=1"},
      {"//api", "/api/"},    {"/api/../x?a=1&b=2", "/x?a=1&b=2"},
      {"/a//b/", "/a/b/"},   {"/a/./b", "/a/b"},
      {"/a/..", "/"},        {"/a%2F%2Fb", "/a/b"},
      {"/a/%2e%2e/b", "/b"}, {"/%D1%88//x", "/%D1%88/x"},
      {"/a//b?", "/a/b"},
  };
  for (const auto &[target, location] : cases) {
    const Route r = route(target);
    // An assertion that stops the test, because std::get below would throw on a Destination.
    ASSERT_TRUE(std::holds_alternative<RedirectTo>(r)) << target;
    EXPECT_EQ(std::get<RedirectTo>(r).location, location) << target;
  }
}

} // namespace
} // namespace kalvor
