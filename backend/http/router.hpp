#pragma once
// Matches a request to its handler by method and path segments, and turns every failure into a
// JSON answer with {"message"}.

#include "http/types.hpp"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace kalvor::backend {

// The values of the pattern's "{}" segments, in order.
using PathParams = std::vector<std::string>;
using Handler = std::function<Response(const Request &, const PathParams &)>;

// The body every request may carry unless its route allows more.
inline constexpr std::size_t json_body_limit = 8u << 20;

class Router {
public:
  // `pattern` is a path such as "/templates/{}"; a request path matches it with or without a
  // trailing slash. A request to it whose body is longer than `body_limit` is refused with 413
  // before the body is read.
  void add(const std::string &method, const std::string &pattern, Handler handler,
           std::size_t body_limit = json_body_limit);

  // The limit of the route that takes this method and path; json_body_limit for any request that
  // none takes, since it is answered 404 or 405 whatever its body.
  std::size_t body_limit(const std::string &method, const std::string &path) const;

  // Never throws: an unknown path answers 404, a known path with another method 405.
  Response dispatch(const Request &request) const;

private:
  struct Route {
    std::string method;
    std::vector<std::string> segments;
    Handler handler;
    std::size_t body_limit;
  };
  Response call(const Route &route, const Request &request, const PathParams &params) const;
  std::vector<Route> routes_;
};

std::vector<std::string> path_segments(const std::string &path);

} // namespace kalvor::backend
