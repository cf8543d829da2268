/*
 * Records login attempts and counts them per client or in total. The counts don't look at time, so
 * old attempts weigh in until remove_made_until() deletes them: call it before counting. Counting
 * and then adding belongs in one write transaction.
 */
#include "store/login_attempts.hpp"

#include "store/records.hpp"

namespace kalvor::backend {

// The cutoff is included: with 1000, attempts at 999 and 1000 go and 1001 stays.
void LoginAttemptRepository::remove_made_until(std::int64_t cutoff) {
  db_.prepare("DELETE FROM login_attempts WHERE attempted_at <= ?").bind(1, cutoff).run();
}

std::int64_t LoginAttemptRepository::count_of(const std::string &client) {
  auto stmt = db_.prepare("SELECT count(*) FROM login_attempts WHERE client = ?");
  // An aggregate without GROUP BY yields exactly one row, 0 for an unknown client, so the result
  // of step() needs no test.
  stmt.bind(1, client).step();
  return stmt.integer(0);
}

std::int64_t LoginAttemptRepository::count_all() {
  auto stmt = db_.prepare("SELECT count(*) FROM login_attempts");
  stmt.step();
  return stmt.integer(0);
}

std::int64_t LoginAttemptRepository::add(const std::string &client, std::int64_t attempted_at) {
  return returned_id(
      db_.prepare("INSERT INTO login_attempts(client, attempted_at) VALUES(?, ?) RETURNING id")
          .bind(1, client)
          .bind(2, attempted_at));
}

void LoginAttemptRepository::remove(std::int64_t id) {
  db_.prepare("DELETE FROM login_attempts WHERE id = ?").bind(1, id).run();
}

} // namespace kalvor::backend
