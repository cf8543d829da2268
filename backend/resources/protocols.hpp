#pragma once
// Producing a protocol from a template's Excel file, and the archive of every protocol produced.

#include "http/router.hpp"
#include "store/store.hpp"

namespace kalvor::backend {

void add_protocol_routes(Router &router, Store &store);

} // namespace kalvor::backend
