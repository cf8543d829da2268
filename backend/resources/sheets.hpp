#pragma once
// Saved sheets: the administrator's changes to a template's workbook, one record per sheet name.
// Creating and changing them needs an administrator session; reading is open.

#include "resources/resources.hpp"

namespace kalvor::backend {

void add_sheet_routes(Router &router, Resources &resources);

} // namespace kalvor::backend
