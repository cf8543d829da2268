#pragma once

#include "url_paths.hpp"

#include <string>
#include <variant>

namespace kalvor {

enum class Destination { api, frontend };

struct RedirectTo {
  std::string location;
};

using Route = std::variant<Destination, RedirectTo>;

// Where a request goes: paths under "/api/" to the forwarder, all others to the front end.
// A path that is not in canonical form, and "/api" itself, are redirected first, query kept.
Route route_request(const RequestTarget &target);

} // namespace kalvor
