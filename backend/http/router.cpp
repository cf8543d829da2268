/*
 * Finds the handler for a request by comparing its path segments with the registered patterns in
 * the order they were added, then turns the handler's exceptions into error answers. Patterns and
 * request paths are split by the same path_segments, so slashes count alike in both. body_limit
 * and dispatch search the same list by the same rule, so the limit applied to a body is that of
 * the route that will handle it.
 */
#include "http/router.hpp"

#include "store/database.hpp"

#include <xlsx.hpp>

#include <iostream>
#include <optional>

namespace kalvor::backend {
namespace {

std::optional<PathParams> match(const std::vector<std::string> &pattern,
                                const std::vector<std::string> &segments) {
  if (pattern.size() != segments.size())
    return std::nullopt;
  PathParams params;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // "{}" takes exactly one segment, as it stands in the path: percent escapes are not decoded
    // here.
    if (pattern[i] == "{}")
      params.push_back(segments[i]);
    else if (pattern[i] != segments[i])
      return std::nullopt;
  }
  return params;
}

// The one place where the Excel library's refusals become HTTP statuses.
int http_status(xlsx::XlsxErrorKind kind) {
  switch (kind) {
  case xlsx::XlsxErrorKind::broken_input:
    return 400;
  case xlsx::XlsxErrorKind::too_large:
    return 413;
  case xlsx::XlsxErrorKind::unsupported_format:
    return 415;
  }
  return 400;
}

} // namespace

std::vector<std::string> path_segments(const std::string &path) {
  std::vector<std::string> segments;
  std::size_t start = 0;
  // Empty pieces are dropped, so "/templates//7/" gives "templates" and "7", and "" or "/" gives
  // no segments.
  while (start <= path.size()) {
    auto end = path.find('/', start);
    if (end == std::string::npos)
      end = path.size();
    if (end > start)
      segments.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return segments;
}

void Router::add(const std::string &method, const std::string &pattern, Handler handler,
                 std::size_t body_limit) {
  routes_.push_back({method, path_segments(pattern), std::move(handler), body_limit});
}

std::size_t Router::body_limit(const std::string &method, const std::string &path) const {
  auto segments = path_segments(path);
  // The first match wins, so where a literal pattern and one with "{}" both fit a path, the
  // literal one has to be added first.
  for (const auto &route : routes_)
    if (route.method == method && match(route.segments, segments))
      return route.body_limit;
  return json_body_limit;
}

Response Router::dispatch(const Request &request) const {
  auto segments = path_segments(request.path);
  // Gathers the methods of routes that fit the path but not the method, such as "GET, PATCH".
  // Still empty after the loop, it means that no pattern fits the path, hence 404 and not 405.
  std::string allowed;
  for (const auto &route : routes_) {
    auto params = match(route.segments, segments);
    if (!params)
      continue;
    if (route.method == request.method)
      return call(route, request, *params);
    allowed += (allowed.empty() ? "" : ", ") + route.method;
  }
  if (allowed.empty())
    return error_response(404, "Ресурс не найден: " + request.path);
  auto response =
      error_response(405, "Метод " + request.method + " не поддерживается для " + request.path);
  response.headers.emplace_back("Allow", allowed);
  return response;
}

Response Router::call(const Route &route, const Request &request, const PathParams &params) const {
  // The specific types come before std::exception, which would otherwise catch those derived from
  // it and answer 500.
  try {
    return route.handler(request, params);
  } catch (const ApiError &error) {
    return error_response(error.status, error.what());
  } catch (const xlsx::XlsxError &error) {
    return error_response(http_status(error.kind), error.what());
  } catch (const DatabaseError &error) {
    // A constraint violation is a conflict in the data, answered 409 without a log line. For other
    // database errors the details go to the log and the client gets a general text.
    if (error.is_constraint())
      return error_response(409, "Изменение противоречит связанным записям");
    std::cerr << "database error on " << request.method << " " << request.path << ": "
              << error.what() << "\n";
    return error_response(503, "Хранилище временно недоступно, повторите запрос");
  } catch (const std::exception &error) {
    std::cerr << "unexpected error on " << request.method << " " << request.path << ": "
              << error.what() << "\n";
    return error_response(500, "Внутренняя ошибка сервера");
  }
}

} // namespace kalvor::backend
