/*
 * Fills one router with the routes of each resource in the table, handing them the shared store,
 * authentication and file settings.
 */
#include "resources/api.hpp"

#include "resources/attributes.hpp"
#include "resources/files.hpp"
#include "resources/groups.hpp"
#include "resources/laboratories.hpp"
#include "resources/protocols.hpp"
#include "resources/sheets.hpp"
#include "resources/standards.hpp"
#include "resources/templates.hpp"

namespace kalvor::backend {

namespace {

using AddRoutes = void (*)(Router &, Resources &);

constexpr AddRoutes every_resource[] = {
    add_auth_routes,       add_template_routes, add_group_routes,
    add_attribute_routes,  add_sheet_routes,    add_file_routes,
    add_laboratory_routes, add_standard_routes, add_protocol_routes,
};

} // namespace

// auth_ is declared before resources_, so it is already built when resources_ takes it. The upload
// route keeps a reference to resources.files, so resources_ must stay in place while router_ is in
// use.
Api::Api(Store &store, FileSettings file_settings, TrustedProxy proxy)
    : auth_(store, std::move(proxy)), resources_{store, auth_, std::move(file_settings)} {
  for (AddRoutes add_routes : every_resource)
    add_routes(router_, resources_);
}

} // namespace kalvor::backend
