#pragma once
// What every resource registers its routes with: each one is `add_X_routes(Router &, Resources &)`
// and takes from here what it needs. The Api owns it for as long as its routes live.

#include "auth/auth.hpp"
#include "http/router.hpp"
#include "store/store.hpp"

#include <string>

namespace kalvor::backend {

struct FileSettings {
  std::string soffice; // LibreOffice for converting .xls; empty when there is none
};

struct Resources {
  Store &store;
  Auth &auth;
  FileSettings files;
};

} // namespace kalvor::backend
