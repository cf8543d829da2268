#include "resources/api.hpp"

#include "resources/attributes.hpp"
#include "resources/groups.hpp"
#include "resources/laboratories.hpp"
#include "resources/protocols.hpp"
#include "resources/sheets.hpp"
#include "resources/standards.hpp"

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
