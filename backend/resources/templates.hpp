#pragma once
// Protocol templates: name, description, input form, group and position, attribute values.
// A deleted template is only marked, so that archived protocols keep theirs and an administrator
// can bring it back.

#include "auth/auth.hpp"
#include "http/router.hpp"
#include "store/store.hpp"

#include <memory>
#include <mutex>

namespace kalvor::backend {

// Throws ApiError(404) unless the template exists and is not deleted.
void require_live_template(Database &db, std::int64_t id);

class Templates {
public:
  Templates(Store &store, Auth &auth) : store_(store), auth_(auth) {}
  void add_routes(Router &router);

private:
  Response list();
  Response get(const std::string &id);
  Response create(const Request &request);
  Response patch(const Request &request, const std::string &id);
  Response copy(const Request &request);
  Response remove(const std::string &id);
  Response list_deleted(const Request &request);
  Response restore(const Request &request, const std::string &id);

  Store &store_;
  Auth &auth_;
  // The catalogue asks for the whole list often and it only changes with a write.
  std::mutex cache_mutex_;
  std::uint64_t cached_generation_ = 0;
  std::shared_ptr<const std::string> cached_list_;
};

} // namespace kalvor::backend
