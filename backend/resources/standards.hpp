#pragma once
// Measurement standards that protocols name; open to every user, as the standards page is.

#include "resources/resources.hpp"

#include <boost/json.hpp>

namespace kalvor::backend {

void add_standard_routes(Router &router, Resources &resources);

// Validates a StandardInput (all fields texts, `name` not blank, `valid_until` empty or
// YYYY-MM-DD) and stores it; used by the API and the seed.
std::int64_t insert_standard(Database &db, const boost::json::object &input);

} // namespace kalvor::backend
