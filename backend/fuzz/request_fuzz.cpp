// Feeds arbitrary requests to the whole API on a scratch database and to the multipart parser.
// A request may be refused, but never with a crash, a 500, or an answer that is not JSON.
//
// Input: first byte picks a route and method, the text up to the first newline is the
// Content-Type, the rest is the body.

#include "auth/auth.hpp"
#include "auth/crypto.hpp"
#include "http/multipart.hpp"
#include "http/server.hpp"
#include "http/types.hpp"
#include "resources/api.hpp"
#include "store/sessions.hpp"
#include "store/store.hpp"

#include <boost/json.hpp>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

namespace {

using namespace kalvor::backend;

constexpr const char *session_token = "fuzz-session";

struct Route {
  const char *method;
  const char *target;
};

constexpr std::array<Route, 16> routes = {{
    {"POST", "/templates/"},
    {"PATCH", "/templates/1"},
    {"POST", "/templates/copy"},
    {"POST", "/groups/"},
    {"PATCH", "/groups/1"},
    {"POST", "/attributes/"},
    {"POST", "/standards/"},
    {"PATCH", "/standards/1"},
    {"POST", "/sheets/"},
    {"POST", "/laboratories/"},
    {"POST", "/daily-conditions/"},
    {"PATCH", "/daily-conditions/1"},
    {"POST", "/protocols/"},
    {"POST", "/auth/login"},
    {"POST", "/files/upload?template_id=1"},
    {"GET", "/daily-conditions/?start_date=2025-01-01&laboratory_id=1"},
}};

// Removed at exit, after the store that lives in it (statics end in reverse order).
struct ScratchFolder {
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kalvor-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
      std::abort();
    path = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::filesystem::path path;
};

Api &api() {
  static ScratchFolder dir;
  static Store store((dir.path / "kalvor.db").string());
  // An administrator session, so that access checks do not hide the handlers behind them.
  static bool session = [] {
    store.write([](Database &db) {
      SessionRepository(db).add(sha256_hex(session_token), "9999-12-31T00:00:00.000Z");
    });
    return true;
  }();
  static Api instance(store, FileSettings{});
  (void)session;
  return instance;
}

Request request_from(const std::string &input) {
  const Route &route = routes[static_cast<unsigned char>(input[0]) % routes.size()];
  std::string rest = input.substr(1);
  auto newline = rest.find('\n');
  Request request;
  request.method = route.method;
  std::string target = route.target;
  auto question = target.find('?');
  request.path = target.substr(0, question);
  if (question != std::string::npos)
    request.query = parse_query(target.substr(question + 1));
  request.headers["content-type"] = rest.substr(0, newline);
  request.headers["cookie"] = std::string(session_cookie_name) + "=" + session_token;
  request.body = newline == std::string::npos ? "" : rest.substr(newline + 1);
  request.peer = "127.0.0.1";
  return request;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size == 0)
    return 0;
  std::string input(reinterpret_cast<const char *>(data), size);
  Request request = request_from(input);

  try {
    parse_multipart(request.header("content-type"), request.body);
  } catch (const ApiError &error) {
    if (error.status != 400 && error.status != 415)
      std::abort();
  }

  Response response = api().handle(request);
  if (response.status >= 500 && response.status != 501) {
    std::fprintf(stderr, "status %d: %s\n", response.status, response.body->c_str());
    std::abort();
  }
  if (response.content_type == "application/json") {
    boost::json::error_code error;
    auto answer = boost::json::parse(*response.body, error);
    if (error || !answer.is_object())
      std::abort();
  }
  return 0;
}
