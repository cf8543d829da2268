#pragma once
// Administrator sessions, each known only by the SHA-256 of its token. Times are ISO 8601 texts,
// which compare as the moments they name.

#include "store/database.hpp"

#include <optional>
#include <string>

namespace kalvor::backend {

class SessionRepository {
public:
  explicit SessionRepository(Database &db) : db_(db) {}

  // The session's expiry time, when it is still live at `now`.
  std::optional<std::string> live_expiry(const std::string &token_sha256, const std::string &now);
  void add(const std::string &token_sha256, const std::string &expires_at);
  void remove(const std::string &token_sha256);
  void remove_expired(const std::string &now);
  void remove_all();

private:
  Database &db_;
};

} // namespace kalvor::backend
