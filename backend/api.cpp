/*
 * Registers the routes of each resource on one router, passing the shared auth_ to those whose
 * handlers take it and only the store to the rest. file_settings is moved into the file routes, so
 * nothing later may read it.
 */
#include "api.hpp"

#include "attributes.hpp"
#include "groups.hpp"
#include "laboratories.hpp"
#include "protocols.hpp"
#include "sheets.hpp"
#include "standards.hpp"

namespace kalvor::backend {

Api::Api(Store &store, FileSettings file_settings, TrustedProxy proxy)
    : auth_(store, std::move(proxy)), templates_(store, auth_) {
  auth_.add_routes(router_);
  templates_.add_routes(router_);
  add_group_routes(router_, store);
  add_attribute_routes(router_, store, auth_);
  add_sheet_routes(router_, store, auth_);
  add_file_routes(router_, store, auth_, std::move(file_settings));
  add_laboratory_routes(router_, store, auth_);
  add_standard_routes(router_, store);
  add_protocol_routes(router_, store);
}

} // namespace kalvor::backend
