#pragma once
// Protocol templates: name, description, input form, group and position, attribute values.
// A deleted template is only marked, so that archived protocols keep theirs and an administrator
// can bring it back.

#include "resources/resources.hpp"

namespace kalvor::backend {

// Throws ApiError(404) unless the template exists and is not deleted.
void require_live_template(Database &db, std::int64_t id);

void add_template_routes(Router &router, Resources &resources);

} // namespace kalvor::backend
