#pragma once
// Every resource of the service behind one entry point that takes a request and gives an answer.

#include "auth/auth.hpp"
#include "http/router.hpp"
#include "resources/files.hpp"
#include "resources/templates.hpp"
#include "store/store.hpp"

namespace kalvor::backend {

class Api {
public:
  Api(Store &store, FileSettings file_settings, TrustedProxy proxy = {});
  Api(const Api &) = delete;
  Api &operator=(const Api &) = delete;

  Response handle(const Request &request) const { return router_.dispatch(request); }

private:
  Auth auth_;
  Templates templates_;
  Router router_;
};

} // namespace kalvor::backend
