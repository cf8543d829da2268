#include "store/settings.hpp"

namespace kalvor::backend {

namespace {
constexpr const char *admin_password_key = "admin_password";
} // namespace

std::optional<std::string> SettingsRepository::admin_password_hash() {
  auto stmt = db_.prepare("SELECT value FROM settings WHERE key = ?");
  stmt.bind(1, admin_password_key);
  if (!stmt.step())
    return std::nullopt;
  return stmt.text(0);
}

bool SettingsRepository::add_admin_password_hash(const std::string &hash) {
  db_.prepare("INSERT INTO settings(key, value) VALUES(?, ?) ON CONFLICT(key) DO NOTHING")
      .bind(1, admin_password_key)
      .bind(2, hash)
      .run();
  return db_.changes() == 1;
}

void SettingsRepository::replace_admin_password_hash(const std::string &hash) {
  db_.prepare("INSERT INTO settings(key, value) VALUES(?, ?) "
              "ON CONFLICT(key) DO UPDATE SET value = excluded.value")
      .bind(1, admin_password_key)
      .bind(2, hash)
      .run();
}

} // namespace kalvor::backend
