#pragma once
// PostgreSQL behind the store's database interface, through libpq. Statements keep the "?"
// parameters the repositories write; they become $1, $2… on the way to the server.

#include "store/database.hpp"

#include <string>

struct pg_conn;
struct pg_result;

namespace kalvor::backend {

class PostgresConnection : public Connection {
public:
  // `url`: postgresql://user:password@host:port/database?options, as libpq takes it.
  explicit PostgresConnection(const std::string &url);
  PostgresConnection(const PostgresConnection &) = delete;
  PostgresConnection &operator=(const PostgresConnection &) = delete;
  ~PostgresConnection() override;

  Statement prepare(std::string_view sql) override;
  void exec(const std::string &sql) override;
  int changes() const override { return changes_; }

  void begin(Access access) override;
  void commit() override;
  void rollback() noexcept override;
  int migrate() override;
  bool usable() const override;

  // For the cursors: run one statement and keep its count of changed rows.
  pg_result *run(const std::string &sql, int count, const char *const *values, const int *lengths,
                 const int *formats);

private:
  pg_conn *conn_ = nullptr;
  int changes_ = 0;
};

// "?" placeholders outside quotes and comments as $1, $2…
std::string numbered_placeholders(std::string_view sql);

// The URL with its password, if any, replaced by "***": what may be written to a log.
std::string without_password(const std::string &url);

} // namespace kalvor::backend
