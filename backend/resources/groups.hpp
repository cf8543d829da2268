#pragma once
// Named groups of templates; a template names its group, a group knows nothing of its templates.

#include "resources/resources.hpp"

namespace kalvor::backend {

void add_group_routes(Router &router, Resources &resources);

} // namespace kalvor::backend
