#pragma once
// A thin RAII layer over SQLite's C API: one connection, prepared statements, transactions.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace kalvor::backend {

class DatabaseError : public std::runtime_error {
public:
  DatabaseError(int code, const std::string &message) : std::runtime_error(message), code(code) {}
  bool is_constraint() const;
  int code; // SQLite's extended result code
};

class Statement {
public:
  Statement(sqlite3 *db, std::string_view sql);
  Statement(Statement &&other) noexcept;
  Statement(const Statement &) = delete;
  Statement &operator=(const Statement &) = delete;
  Statement &operator=(Statement &&) = delete;
  ~Statement();

  // Parameters are numbered from 1, as in SQLite.
  Statement &bind(int index, std::int64_t value);
  Statement &bind(int index, double value);
  Statement &bind(int index, std::string_view text);
  Statement &bind(int index, const char *text) { return bind(index, std::string_view(text)); }
  Statement &bind(int index, std::nullptr_t);
  Statement &bind_blob(int index, std::string_view bytes);

  // Advances to the next row; false when the statement has finished.
  bool step();
  // Runs a statement that returns no rows.
  void run();

  // Columns are numbered from 0, as in SQLite.
  bool is_null(int column) const;
  bool is_integer(int column) const;
  std::int64_t integer(int column) const;
  double real(int column) const;
  std::string text(int column) const;
  std::string blob(int column) const;

private:
  sqlite3 *db_;
  sqlite3_stmt *stmt_;
};

class Database {
public:
  explicit Database(const std::string &path);
  Database(const Database &) = delete;
  Database &operator=(const Database &) = delete;
  ~Database();

  Statement prepare(std::string_view sql);
  void exec(const std::string &sql);
  std::int64_t last_insert_id() const;
  int changes() const;
  int user_version();
  void set_user_version(int version);

private:
  sqlite3 *db_ = nullptr;
};

// BEGIN IMMEDIATE on construction; rolls back unless commit() was called.
class Transaction {
public:
  explicit Transaction(Database &db);
  Transaction(const Transaction &) = delete;
  Transaction &operator=(const Transaction &) = delete;
  ~Transaction();
  void commit();

private:
  Database &db_;
  bool done_ = false;
};

} // namespace kalvor::backend
