#include "store/sqlite/database.hpp"

#include "store/sqlite/schema.hpp"

#include <sqlite3.h>

namespace kalvor::backend {
namespace {

DatabaseError::Kind kind_of(int code) {
  return (code & 0xff) == SQLITE_CONSTRAINT ? DatabaseError::Kind::constraint
                                            : DatabaseError::Kind::other;
}

[[noreturn]] void fail(sqlite3 *db, int code, std::string_view what) {
  throw DatabaseError(kind_of(db ? sqlite3_extended_errcode(db) : code),
                      std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(code)));
}

// One prepared statement; SQLite keeps the current row itself.
class SqliteCursor : public Cursor {
public:
  SqliteCursor(sqlite3 *db, std::string_view sql) : db_(db) {
    int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK)
      fail(db, rc, "SQL prepare failed");
  }
  SqliteCursor(const SqliteCursor &) = delete;
  SqliteCursor &operator=(const SqliteCursor &) = delete;
  ~SqliteCursor() override { sqlite3_finalize(stmt_); }

  void bind(int index, std::int64_t value) override {
    check_bind(sqlite3_bind_int64(stmt_, index, value));
  }
  void bind(int index, double value) override {
    check_bind(sqlite3_bind_double(stmt_, index, value));
  }
  void bind(int index, std::string_view text) override {
    check_bind(
        sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
  }
  void bind(int index, std::nullptr_t) override { check_bind(sqlite3_bind_null(stmt_, index)); }
  void bind_blob(int index, std::string_view bytes) override {
    check_bind(sqlite3_bind_blob64(stmt_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT));
  }

  bool step() override {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
      return true;
    if (rc == SQLITE_DONE)
      return false;
    fail(db_, rc, "SQL step failed");
  }

  bool is_null(int column) const override {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
  }
  bool is_integer(int column) const override {
    return sqlite3_column_type(stmt_, column) == SQLITE_INTEGER;
  }
  std::int64_t integer(int column) const override { return sqlite3_column_int64(stmt_, column); }
  double real(int column) const override { return sqlite3_column_double(stmt_, column); }
  std::string text(int column) const override {
    auto *data = reinterpret_cast<const char *>(sqlite3_column_text(stmt_, column));
    return data ? std::string(data, sqlite3_column_bytes(stmt_, column)) : std::string();
  }
  std::string blob(int column) const override {
    auto *data = static_cast<const char *>(sqlite3_column_blob(stmt_, column));
    return data ? std::string(data, sqlite3_column_bytes(stmt_, column)) : std::string();
  }

private:
  void check_bind(int rc) const {
    if (rc != SQLITE_OK)
      fail(db_, rc, "SQL bind failed");
  }

  sqlite3 *db_;
  sqlite3_stmt *stmt_ = nullptr;
};

} // namespace

SqliteConnection::SqliteConnection(const std::string &path) {
  int rc =
      sqlite3_open_v2(path.c_str(), &db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    std::string message =
        "cannot open database " + path + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    sqlite3_close(db_);
    throw DatabaseError(kind_of(rc), message);
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 5000);
  exec("PRAGMA journal_mode=WAL");
  // FULL keeps every answered write even if the machine loses power, not only the process.
  exec("PRAGMA synchronous=FULL");
  exec("PRAGMA foreign_keys=ON");
}

SqliteConnection::~SqliteConnection() { sqlite3_close(db_); }

Statement SqliteConnection::prepare(std::string_view sql) {
  return Statement(std::make_unique<SqliteCursor>(db_, sql));
}

void SqliteConnection::exec(const std::string &sql) {
  char *error = nullptr;
  int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    std::string message = error ? error : sqlite3_errstr(rc);
    sqlite3_free(error);
    throw DatabaseError(kind_of(sqlite3_extended_errcode(db_)), "SQL failed: " + message);
  }
}

int SqliteConnection::changes() const { return sqlite3_changes(db_); }

int SqliteConnection::user_version() {
  auto stmt = prepare("PRAGMA user_version");
  stmt.step();
  return static_cast<int>(stmt.integer(0));
}

void SqliteConnection::set_user_version(int version) {
  exec("PRAGMA user_version=" + std::to_string(version));
}

// A write takes the file's write lock at once, so that two writers never both read and then
// fail to upgrade; a read keeps one snapshot until it ends.
void SqliteConnection::begin(Access access) {
  exec(access == Access::write ? "BEGIN IMMEDIATE" : "BEGIN DEFERRED");
}

void SqliteConnection::commit() { exec("COMMIT"); }

int SqliteConnection::migrate() { return kalvor::backend::migrate(*this); }

void SqliteConnection::rollback() noexcept {
  // A failed statement may already have ended the transaction; then nothing is left to undo.
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

} // namespace kalvor::backend
