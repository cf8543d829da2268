#pragma once
// Login attempts that count against the login limits, shared by every process on the database.
// Times are milliseconds since the epoch on the wall clock, which all processes share.

#include "store/database.hpp"

#include <cstdint>
#include <string>

namespace kalvor::backend {

class LoginAttemptRepository {
public:
  explicit LoginAttemptRepository(Database &db) : db_(db) {}

  // Forgets the attempts made at `cutoff` or before.
  void remove_made_until(std::int64_t cutoff);
  std::int64_t count_of(const std::string &client);
  std::int64_t count_all();
  // Returns the new attempt's id.
  std::int64_t add(const std::string &client, std::int64_t attempted_at);
  void remove(std::int64_t id);

private:
  Database &db_;
};

} // namespace kalvor::backend
