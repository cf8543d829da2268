/*
 * Compares the decoded path with its canonical form and either names a destination or redirects. A
 * redirect escapes the path again, as the comparison works on decoded text.
 */
#include "router.hpp"

#include "paths.hpp"

namespace kalvor {
namespace {

std::string location_of(std::string_view decoded_path, const std::string &query) {
  std::string location = escape_path(decoded_path);
  if (!query.empty())
    location += "?" + query;
  return location;
}

} // namespace

Route route_request(const RequestTarget &target) {
  const std::string canonical = canonical_request_path(target.path.decoded);
  // Tested first, so that "//api" reaches "/api/" in one redirect instead of two.
  if (canonical == "/api")
    return RedirectTo{location_of("/api/", target.query)};
  if (canonical != target.path.decoded)
    return RedirectTo{location_of(canonical, target.query)};
  return canonical.starts_with("/api/") ? Destination::api : Destination::frontend;
}

} // namespace kalvor
