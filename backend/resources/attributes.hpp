#pragma once
// Attribute definitions that describe templates ("Тип прибора", ...). Anyone may list and create
// them; changing or deleting one is for the administrator.

#include "resources/resources.hpp"

#include <boost/json.hpp>

namespace kalvor::backend {

void add_attribute_routes(Router &router, Resources &resources);

// Validates a definition {name, is_required?} and stores it; used by the API and the seed.
std::int64_t insert_attribute(Database &db, const boost::json::object &definition);

} // namespace kalvor::backend
