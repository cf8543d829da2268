#pragma once
// Saved sheets: the administrator's changes to a template's workbook, one record per sheet name.
// Creating and changing them needs an administrator session; reading is open.

#include "auth/auth.hpp"
#include "http/router.hpp"
#include "store/store.hpp"

namespace kalvor::backend {

void add_sheet_routes(Router &router, Store &store, Auth &auth);

} // namespace kalvor::backend
