#pragma once
// Every resource of the service behind one entry point that takes a request and gives an answer.

#include "http/router.hpp"
#include "resources/resources.hpp"

#include <cstddef>
#include <string>

namespace kalvor::backend {

class Api {
public:
  Api(Store &store, FileSettings file_settings, TrustedProxy proxy = {});
  Api(const Api &) = delete;
  Api &operator=(const Api &) = delete;

  Response handle(const Request &request) const { return router_.dispatch(request); }
  std::size_t body_limit(const std::string &method, const std::string &path) const {
    return router_.body_limit(method, path);
  }

private:
  Auth auth_;
  Resources resources_;
  Router router_;
};

} // namespace kalvor::backend
