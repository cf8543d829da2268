/*
 * Checks the single administrator password, hands out sessions and decides whether a request comes
 * from the administrator. A login first reserves an attempt with the limiter, then has its
 * password checked, and on success stores the hash of a random token while the token itself leaves
 * in a cookie. Later requests bring the cookie back, and its token is hashed again to find the
 * live session. Password hash, attempts and sessions all live in the store, so processes sharing a
 * database see the same state.
 */
#include "auth/auth.hpp"

#include "auth/crypto.hpp"
#include "clock.hpp"
#include "platform.hpp"
#include "resources/json_input.hpp"
#include "resources/resources.hpp"
#include "store/login_attempts.hpp"
#include "store/sessions.hpp"
#include "store/settings.hpp"

#include <boost/asio/ip/address.hpp>

namespace kalvor::backend {

namespace json = boost::json;

namespace {

// Sets both the cookie's Max-Age and the stored expiry, so browser and database drop a session at
// about the same time.
constexpr auto session_lifetime = std::chrono::hours(24);

std::optional<std::string> stored_password_hash(Database &db) {
  return SettingsRepository(db).admin_password_hash();
}

// Walks the Cookie header pair by pair and returns the first match, or an empty string. For "a=b;
// kalvor_session=T" the first pair fails, the second loses its leading space, matches and yields
// T. The prefix includes "=", so a cookie whose name merely starts the same way does not match.
std::string session_token(const Request &request) {
  std::string cookies = request.header("cookie");
  std::string prefix = std::string(session_cookie_name) + "=";
  std::size_t start = 0;
  while (start < cookies.size()) {
    auto end = cookies.find(';', start);
    if (end == std::string::npos)
      end = cookies.size();
    std::string_view pair(cookies.data() + start, end - start);
    while (!pair.empty() && pair.front() == ' ')
      pair.remove_prefix(1);
    if (pair.substr(0, prefix.size()) == prefix)
      return std::string(pair.substr(prefix.size()));
    start = end + 1;
  }
  return {};
}

// An empty value with a max_age of 0 makes the browser delete the cookie, which is how logout uses
// it.
std::string cookie(const std::string &value, std::chrono::seconds max_age) {
  return std::string(session_cookie_name) + "=" + value +
         "; Max-Age=" + std::to_string(max_age.count()) + "; Path=/; HttpOnly; SameSite=Strict";
}

// On a dual-stack socket an IPv4 peer shows as ::ffff:127.0.0.1.
std::optional<boost::asio::ip::address> parsed_address(const std::string &text) {
  // The overload with an error code turns text that is no address into nullopt instead of an
  // exception.
  boost::system::error_code error;
  auto parsed = boost::asio::ip::make_address(text, error);
  if (error)
    return std::nullopt;
  if (parsed.is_v6() && parsed.to_v6().is_v4_mapped())
    return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, parsed.to_v6());
  return parsed;
}

std::string trimmed(std::string_view text) {
  auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos)
    return {};
  auto last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

// The alphabet leaves out l, o, I, O, 0 and 1, which are easily confused when the password is
// typed from the file.
std::string generated_password() {
  static constexpr char alphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::string password;
  // sizeof also counts the terminating zero; without the - 1 that zero could end up in the
  // password.
  for (unsigned char byte : random_bytes(20))
    password.push_back(alphabet[byte % (sizeof alphabet - 1)]);
  return password;
}

} // namespace

bool has_admin_password(Store &store) {
  return store.read([](Database &db) { return stored_password_hash(db).has_value(); });
}

void set_admin_password(Store &store, std::string_view password) {
  if (password.empty())
    throw std::invalid_argument("the administrator password must not be empty");
  // Hashed before the write begins, so the slow PBKDF2 run does not hold up other writers.
  std::string hash = hash_password(password);
  // Both changes share one write: no session made with the old password outlives it.
  store.write([&](Database &db) {
    SettingsRepository(db).replace_admin_password_hash(hash);
    SessionRepository(db).remove_all();
  });
}

std::optional<std::string> ensure_admin_password(Store &store,
                                                 const std::optional<std::string> &from_environment,
                                                 const std::filesystem::path &password_file) {
  if (has_admin_password(store))
    return std::nullopt; // spares the slow hash on every later start
  // A variable that is set but empty counts as not given.
  const bool generated = !from_environment || from_environment->empty();
  std::string password = generated ? generated_password() : *from_environment;
  std::string hash = hash_password(password);
  // Processes starting together on one database race here: only the one whose password was
  // stored writes the file. It does so before the commit, so that a file it cannot write leaves
  // no password behind that nobody knows.
  bool stored = store.write([&](Database &db) {
    if (!SettingsRepository(db).add_admin_password_hash(hash))
      return false;
    if (generated)
      platform::write_private_file(password_file, password + "\n");
    return true;
  });
  // Another process stored its password first; the one made here is dropped and there is nothing
  // to log.
  if (!stored)
    return std::nullopt;
  if (!generated)
    return "administrator password set from KALVOR_ADMIN_PASSWORD";
  return "administrator password generated; it is in " + password_file.string();
}

std::optional<std::int64_t> LoginLimiter::try_reserve(const std::string &client,
                                                      std::chrono::system_clock::time_point now) {
  using std::chrono::milliseconds;
  const std::int64_t now_ms =
      std::chrono::duration_cast<milliseconds>(now.time_since_epoch()).count();
  const std::int64_t window_ms = std::chrono::duration_cast<milliseconds>(window).count();
  // Pruning, counting and adding must stay in one write. Split up, two processes could both count
  // 9 attempts and both add a tenth. A refused attempt is not stored, so retrying while blocked
  // does not prolong the wait.
  return store_.write([&](Database &db) -> std::optional<std::int64_t> {
    LoginAttemptRepository attempts(db);
    attempts.remove_made_until(now_ms - window_ms);
    if (attempts.count_all() >= max_failures_overall)
      return std::nullopt;
    if (attempts.count_of(client) >= max_failures) // keeps the other clients' share
      return std::nullopt;
    return attempts.add(client, now_ms);
  });
}

void LoginLimiter::forgive(std::int64_t attempt) {
  store_.write([&](Database &db) { LoginAttemptRepository(db).remove(attempt); });
}

bool TrustedProxy::is(const std::string &peer) const {
  auto parsed = parsed_address(peer);
  if (!parsed)
    return false;
  if (!address)
    return parsed->is_loopback();
  return parsed == parsed_address(*address);
}

std::string Auth::client_address(const Request &request) const {
  if (!proxy_.is(request.peer))
    return request.peer;
  std::string forwarded = request.header("x-forwarded-for");
  // Only the last entry was appended by the trusted server; earlier ones may be whatever the
  // client sent. Without a comma rfind gives npos, and npos + 1 wraps to 0, which takes the whole
  // header.
  auto last = trimmed(forwarded.substr(forwarded.rfind(',') + 1));
  return last.empty() ? request.peer : last;
}

std::optional<std::string> Auth::session_expiry(const Request &request) {
  std::string token = session_token(request);
  if (token.empty())
    return std::nullopt;
  std::string now = now_iso();
  return store_.read(
      [&](Database &db) { return SessionRepository(db).live_expiry(sha256_hex(token), now); });
}

void Auth::refuse_non_admin() {
  throw ApiError(403, "Действие доступно только администратору: войдите в режим администратора");
}

void Auth::require_admin(const Request &request) {
  if (!is_admin(request))
    refuse_non_admin();
}

Response Auth::login(const Request &request) {
  // Read before an attempt is reserved, so an exception over a bad body costs the client nothing.
  std::string password = required_string(json_body(request), "password");
  std::string client = client_address(request);
  auto attempt = limiter_.try_reserve(client, std::chrono::system_clock::now());
  if (!attempt)
    throw ApiError(429, "Слишком много неудачных попыток входа, повторите через минуту");
  auto stored = store_.read(stored_password_hash);
  // With no password stored the answer is the same 401. Either way the reserved attempt stays and
  // counts as a failure.
  if (!stored || !verify_password(password, *stored))
    throw ApiError(401, "Неверный пароль");
  limiter_.forgive(*attempt);

  // 32 bytes become 64 hex digits. Only their hash reaches the database, so its contents cannot be
  // used as a cookie.
  std::string token = to_hex(random_bytes(32));
  std::string token_sha256 = sha256_hex(token);
  auto now = std::chrono::system_clock::now();
  std::string expires_at = iso_time(now + session_lifetime);
  store_.write([&](Database &db) {
    SessionRepository sessions(db);
    // Each successful login also clears expired sessions, which keeps abandoned ones from piling
    // up.
    sessions.remove_expired(iso_time(now));
    sessions.add(token_sha256, expires_at);
  });
  // The body names the session by its hash; the usable token travels only in the HttpOnly cookie,
  // out of reach of page scripts.
  auto response =
      json_response(200, json::object{{"session", token_sha256}, {"expires_at", expires_at}});
  response.headers.emplace_back("Set-Cookie", cookie(token, session_lifetime));
  return response;
}

Response Auth::logout(const Request &request) {
  std::string token = session_token(request);
  // Without a cookie there is nothing to remove, yet the answer is still a success, so logging out
  // twice does no harm.
  if (!token.empty())
    store_.write([&](Database &db) { SessionRepository(db).remove(sha256_hex(token)); });
  auto response = json_response(200, json::object{{"success", true}});
  response.headers.emplace_back("Set-Cookie", cookie("", std::chrono::seconds(0)));
  return response;
}

Response Auth::session(const Request &request) {
  auto expiry = session_expiry(request);
  json::object answer{{"admin", expiry.has_value()}};
  answer["expires_at"] = expiry ? json::value(*expiry) : json::value(nullptr);
  return json_response(200, answer);
}

void add_auth_routes(Router &router, Resources &resources) {
  // The handlers keep a reference to this Auth, so `resources` must outlive the router.
  Auth &auth = resources.auth;
  router.add("POST", "/auth/login",
             [&auth](const Request &r, const PathParams &) { return auth.login(r); });
  router.add("POST", "/auth/logout",
             [&auth](const Request &r, const PathParams &) { return auth.logout(r); });
  router.add("GET", "/auth/session",
             [&auth](const Request &r, const PathParams &) { return auth.session(r); });
}

} // namespace kalvor::backend
