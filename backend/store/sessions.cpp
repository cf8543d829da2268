#include "store/sessions.hpp"

namespace kalvor::backend {

std::optional<std::string> SessionRepository::live_expiry(const std::string &token_sha256,
                                                          const std::string &now) {
  auto stmt =
      db_.prepare("SELECT expires_at FROM sessions WHERE token_sha256 = ? AND expires_at > ?");
  stmt.bind(1, token_sha256).bind(2, now);
  if (!stmt.step())
    return std::nullopt;
  return stmt.text(0);
}

void SessionRepository::add(const std::string &token_sha256, const std::string &expires_at) {
  db_.prepare("INSERT INTO sessions(token_sha256, expires_at) VALUES(?, ?)")
      .bind(1, token_sha256)
      .bind(2, expires_at)
      .run();
}

void SessionRepository::remove(const std::string &token_sha256) {
  db_.prepare("DELETE FROM sessions WHERE token_sha256 = ?").bind(1, token_sha256).run();
}

void SessionRepository::remove_expired(const std::string &now) {
  db_.prepare("DELETE FROM sessions WHERE expires_at <= ?").bind(1, now).run();
}

void SessionRepository::remove_all() { db_.exec("DELETE FROM sessions"); }

} // namespace kalvor::backend
