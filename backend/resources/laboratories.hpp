#pragma once
// Laboratories with their condition types, and the conditions measured per laboratory and day.
// Daily conditions are open to every user; laboratories are set up by the administrator.

#include "resources/resources.hpp"

#include <boost/json.hpp>

namespace kalvor::backend {

void add_laboratory_routes(Router &router, Resources &resources);

// Validates {name, condition_types: [{id?, name, unit?}]} and stores it; used by the API and the
// seed.
std::int64_t insert_laboratory(Database &db, const boost::json::object &laboratory);

} // namespace kalvor::backend
