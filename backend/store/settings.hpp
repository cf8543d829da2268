#pragma once
// The service's own settings: today only the administrator password, kept as its hash.

#include "store/database.hpp"

#include <optional>
#include <string>

namespace kalvor::backend {

class SettingsRepository {
public:
  explicit SettingsRepository(Database &db) : db_(db) {}

  std::optional<std::string> admin_password_hash();
  // Stores the hash unless a password is stored already; false when one was there first, so that
  // of several processes starting together only one sets the password.
  bool add_admin_password_hash(const std::string &hash);
  void replace_admin_password_hash(const std::string &hash);

private:
  Database &db_;
};

} // namespace kalvor::backend
