#pragma once
// The administrator's login: one password, kept only as a PBKDF2 hash, and sessions carried by an
// HttpOnly cookie whose token is stored only as its SHA-256.

#include "http/router.hpp"
#include "http/types.hpp"
#include "store/store.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace kalvor::backend {

inline constexpr const char *session_cookie_name = "kalvor_session";

bool has_admin_password(Store &store);
// Replaces the password and ends every session made with the old one.
void set_admin_password(Store &store, std::string_view password);

// On a database without a password: takes `from_environment` when given, otherwise generates one
// and writes it to `password_file` (mode 0600). Returns a line for the log, never the password.
std::optional<std::string> ensure_admin_password(Store &store,
                                                 const std::optional<std::string> &from_environment,
                                                 const std::filesystem::path &password_file);

// Counts failed logins over the last minute per client address and across all clients, in the
// database, so that the limits hold for all processes sharing it. The overall bound holds whatever
// addresses a client claims or owns: past it, logins wait for everyone, while sessions already
// open keep working.
class LoginLimiter {
public:
  static constexpr int max_failures = 10;
  static constexpr int max_failures_overall = 100;
  static constexpr std::chrono::seconds window{60};

  explicit LoginLimiter(Store &store) : store_(store) {}

  // Reserves an attempt and returns its id, or nothing when the client or all clients together
  // have used up their attempts. A reserved attempt counts as a failure until forgive() takes it
  // back, so parallel guesses are counted too. `now` is the wall clock, which all processes share.
  std::optional<std::int64_t> try_reserve(const std::string &client,
                                          std::chrono::system_clock::time_point now);
  void forgive(std::int64_t attempt);

private:
  Store &store_;
};

// The server whose X-Forwarded-For names the client; without an address, any loopback peer.
struct TrustedProxy {
  std::optional<std::string> address;
  bool is(const std::string &peer) const;
};

class Auth {
public:
  explicit Auth(Store &store, TrustedProxy proxy = {})
      : store_(store), proxy_(std::move(proxy)), limiter_(store) {}

  bool is_admin(const Request &request) { return session_expiry(request).has_value(); }
  // Throws ApiError(403) unless the request carries a live administrator session.
  void require_admin(const Request &request);
  [[noreturn]] static void refuse_non_admin();
  // The session's expiry time, when the request carries a live one.
  std::optional<std::string> session_expiry(const Request &request);

  Response login(const Request &request);
  Response logout(const Request &request);
  Response session(const Request &request);

  // The client a login is counted for: the peer, or, behind our own server, the address that
  // server appended to X-Forwarded-For.
  std::string client_address(const Request &request) const;

private:
  Store &store_;
  TrustedProxy proxy_;
  LoginLimiter limiter_;
};

struct Resources;
// Login, logout and the session's state, for the Auth of `resources`.
void add_auth_routes(Router &router, Resources &resources);

} // namespace kalvor::backend
