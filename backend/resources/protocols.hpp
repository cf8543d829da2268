#pragma once
// Producing a protocol from a template's Excel file, and the archive of every protocol produced.

#include "resources/resources.hpp"

namespace kalvor::backend {

void add_protocol_routes(Router &router, Resources &resources);

} // namespace kalvor::backend
