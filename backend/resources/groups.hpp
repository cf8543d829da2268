#pragma once
// Named groups of templates; a template names its group, a group knows nothing of its templates.

#include "http/router.hpp"
#include "store/store.hpp"

namespace kalvor::backend {

void add_group_routes(Router &router, Store &store);

} // namespace kalvor::backend
