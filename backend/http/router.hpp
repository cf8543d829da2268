#pragma once
// Matches a request to its handler by method and path segments, and turns every failure into a
// JSON answer with {"message"}.

#include "http/types.hpp"

#include <functional>
#include <string>
#include <vector>

namespace kalvor::backend {

// The values of the pattern's "{}" segments, in order.
using PathParams = std::vector<std::string>;
using Handler = std::function<Response(const Request &, const PathParams &)>;

class Router {
public:
  // `pattern` is a path such as "/templates/{}"; a request path matches it with or without a
  // trailing slash.
  void add(const std::string &method, const std::string &pattern, Handler handler);

  // Never throws: an unknown path answers 404, a known path with another method 405.
  Response dispatch(const Request &request) const;

private:
  struct Route {
    std::string method;
    std::vector<std::string> segments;
    Handler handler;
  };
  Response call(const Route &route, const Request &request, const PathParams &params) const;
  std::vector<Route> routes_;
};

std::vector<std::string> path_segments(const std::string &path);

} // namespace kalvor::backend
