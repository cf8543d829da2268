#pragma once
// A template's Excel files: the uploaded workbook (always kept as .xlsx) and its first sheet's
// cells. Uploading needs an administrator session.

#include "resources/resources.hpp"

#include <string>

namespace kalvor::backend {

void add_file_routes(Router &router, Resources &resources);

// The stored .xlsx bytes of a file of `template_id`: 404 when the file is missing, 400 when it
// belongs to another template.
std::string template_file_content(Database &db, std::int64_t file_id, std::int64_t template_id);

} // namespace kalvor::backend
