#pragma once
// What the repositories need from a database engine: statements whose "?" parameters are numbered
// from 1 and whose columns are numbered from 0, and the count of rows the last statement changed.
// Each engine implements it in its own folder (store/sqlite, store/postgres).

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kalvor::backend {

class DatabaseError : public std::runtime_error {
public:
  enum class Kind {
    constraint, // a uniqueness or reference rule refused the change
    other
  };
  DatabaseError(Kind kind, const std::string &message) : std::runtime_error(message), kind(kind) {}
  bool is_constraint() const { return kind == Kind::constraint; }
  Kind kind;
};

// One engine's prepared statement with its current row.
class Cursor {
public:
  virtual ~Cursor() = default;
  virtual void bind(int index, std::int64_t value) = 0;
  virtual void bind(int index, double value) = 0;
  virtual void bind(int index, std::string_view text) = 0;
  virtual void bind(int index, std::nullptr_t) = 0;
  virtual void bind_blob(int index, std::string_view bytes) = 0;
  virtual bool step() = 0;
  virtual bool is_null(int column) const = 0;
  // True for whole numbers, also when a number column holds one that was written as a real.
  virtual bool is_integer(int column) const = 0;
  virtual std::int64_t integer(int column) const = 0;
  virtual double real(int column) const = 0;
  virtual std::string text(int column) const = 0;
  virtual std::string blob(int column) const = 0;
};

class Statement {
public:
  explicit Statement(std::unique_ptr<Cursor> cursor) : cursor_(std::move(cursor)) {}

  Statement &bind(int index, std::int64_t value) { return forward(index, value); }
  Statement &bind(int index, int value) { return forward(index, std::int64_t{value}); }
  Statement &bind(int index, double value) { return forward(index, value); }
  Statement &bind(int index, std::string_view text) { return forward(index, text); }
  Statement &bind(int index, const char *text) { return forward(index, std::string_view(text)); }
  Statement &bind(int index, const std::string &text) {
    return forward(index, std::string_view(text));
  }
  Statement &bind(int index, std::nullptr_t) { return forward(index, nullptr); }
  // The value, or null when there is none.
  template <class Value> Statement &bind(int index, const std::optional<Value> &value) {
    return value ? bind(index, *value) : bind(index, nullptr);
  }
  Statement &bind_blob(int index, std::string_view bytes) {
    cursor_->bind_blob(index, bytes);
    return *this;
  }

  // Advances to the next row; false when the statement has finished.
  bool step() { return cursor_->step(); }
  // Runs a statement that returns no rows.
  void run() {
    while (step()) {
    }
  }

  bool is_null(int column) const { return cursor_->is_null(column); }
  bool is_integer(int column) const { return cursor_->is_integer(column); }
  std::int64_t integer(int column) const { return cursor_->integer(column); }
  double real(int column) const { return cursor_->real(column); }
  std::string text(int column) const { return cursor_->text(column); }
  std::string blob(int column) const { return cursor_->blob(column); }

private:
  template <class Value> Statement &forward(int index, Value value) {
    cursor_->bind(index, value);
    return *this;
  }

  std::unique_ptr<Cursor> cursor_;
};

class Database {
public:
  virtual ~Database() = default;
  virtual Statement prepare(std::string_view sql) = 0;
  // Runs statements without parameters, separated by semicolons.
  virtual void exec(const std::string &sql) = 0;
  // Rows changed by the last INSERT, UPDATE or DELETE.
  virtual int changes() const = 0;
};

// A database as the store holds it: with its transactions and its schema.
class Connection : public Database {
public:
  enum class Access { read, write };
  // A read sees one state of the database throughout; writes run one at a time, also across
  // processes that share the database.
  virtual void begin(Access access) = 0;
  virtual void commit() = 0;
  virtual void rollback() noexcept = 0;
  // Brings the schema to the latest version; returns the version it found (0: a new database).
  virtual int migrate() = 0;
  // False once the connection is lost, so that the store opens a new one.
  virtual bool usable() const { return true; }
};

} // namespace kalvor::backend
