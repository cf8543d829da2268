#pragma once
// SQLite behind the store's database interface: one connection to one file, in WAL mode.

#include "store/database.hpp"

struct sqlite3;

namespace kalvor::backend {

class SqliteConnection : public Connection {
public:
  explicit SqliteConnection(const std::string &path);
  SqliteConnection(const SqliteConnection &) = delete;
  SqliteConnection &operator=(const SqliteConnection &) = delete;
  ~SqliteConnection() override;

  Statement prepare(std::string_view sql) override;
  void exec(const std::string &sql) override;
  int changes() const override;

  void begin(Access access) override;
  void commit() override;
  void rollback() noexcept override;
  int migrate() override;

  int user_version();
  void set_user_version(int version);

private:
  sqlite3 *db_ = nullptr;
};

} // namespace kalvor::backend
