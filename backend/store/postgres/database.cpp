#include "store/postgres/database.hpp"

#include "store/postgres/schema.hpp"

#include "common/hex.hpp"

#include <libpq-fe.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace kalvor::backend {
namespace {

// Class 23 of SQLSTATE: integrity constraint violations.
DatabaseError::Kind kind_of(const PGresult *result) {
  const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  return state && std::strncmp(state, "23", 2) == 0 ? DatabaseError::Kind::constraint
                                                    : DatabaseError::Kind::other;
}

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// bytea in the text format is "\x" followed by two hexadecimal digits per byte.
std::string bytea_bytes(std::string_view text) {
  if (!text.starts_with("\\x"))
    throw DatabaseError(DatabaseError::Kind::other, "unexpected bytea text from PostgreSQL");
  std::string bytes;
  bytes.reserve((text.size() - 2) / 2);
  for (std::size_t i = 2; i + 1 < text.size(); i += 2)
    bytes.push_back(static_cast<char>(common::hex_byte_value(text[i], text[i + 1])));
  return bytes;
}

// A whole number in a column's text: an integer column, or a real one holding a whole number
// that fits (the text PostgreSQL writes for 3.0 is "3").
std::optional<std::int64_t> whole_number(std::string_view text) {
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return value;
}

class PostgresCursor : public Cursor {
public:
  PostgresCursor(PostgresConnection &connection, std::string sql)
      : connection_(connection), sql_(std::move(sql)) {}

  void bind(int index, std::int64_t value) override { set(index, std::to_string(value), 0); }
  void bind(int index, double value) override {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    set(index, text, 0);
  }
  void bind(int index, std::string_view text) override { set(index, std::string(text), 0); }
  void bind(int index, std::nullptr_t) override { slot(index) = std::nullopt; }
  void bind_blob(int index, std::string_view bytes) override { set(index, std::string(bytes), 1); }

  bool step() override {
    if (!result_) {
      execute();
      row_ = -1;
    }
    return ++row_ < PQntuples(result_.get());
  }

  bool is_null(int column) const override { return PQgetisnull(result_.get(), row_, column); }
  bool is_integer(int column) const override {
    return !is_null(column) && whole_number(value(column)).has_value();
  }
  std::int64_t integer(int column) const override {
    return whole_number(value(column)).value_or(static_cast<std::int64_t>(real(column)));
  }
  double real(int column) const override {
    return is_null(column) ? 0.0 : std::strtod(PQgetvalue(result_.get(), row_, column), nullptr);
  }
  std::string text(int column) const override { return std::string(value(column)); }
  std::string blob(int column) const override {
    return is_null(column) ? std::string() : bytea_bytes(value(column));
  }

private:
  struct Parameter {
    std::string value;
    int format; // 0 text, 1 binary
  };

  std::optional<Parameter> &slot(int index) {
    if (index < 1)
      throw DatabaseError(DatabaseError::Kind::other, "SQL parameters are numbered from 1");
    if (parameters_.size() < static_cast<std::size_t>(index))
      parameters_.resize(index);
    return parameters_[index - 1];
  }
  void set(int index, std::string value, int format) {
    slot(index) = Parameter{std::move(value), format};
  }

  std::string_view value(int column) const {
    return {PQgetvalue(result_.get(), row_, column),
            static_cast<std::size_t>(PQgetlength(result_.get(), row_, column))};
  }

  void execute() {
    std::vector<const char *> values;
    std::vector<int> lengths, formats;
    for (const auto &parameter : parameters_) {
      values.push_back(parameter ? parameter->value.data() : nullptr);
      lengths.push_back(parameter ? static_cast<int>(parameter->value.size()) : 0);
      formats.push_back(parameter ? parameter->format : 0);
    }
    result_.reset(connection_.run(sql_, static_cast<int>(values.size()), values.data(),
                                  lengths.data(), formats.data()));
  }

  PostgresConnection &connection_;
  std::string sql_;
  std::vector<std::optional<Parameter>> parameters_;
  Result result_{nullptr, &PQclear};
  int row_ = -1;
};

} // namespace

std::string numbered_placeholders(std::string_view sql) {
  std::string out;
  out.reserve(sql.size() + 16);
  int next = 1;
  char quote = 0;
  for (std::size_t i = 0; i < sql.size(); ++i) {
    const char c = sql[i];
    if (quote) {
      quote = c == quote ? 0 : quote;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      const auto end = sql.find('\n', i);
      const auto stop = end == std::string_view::npos ? sql.size() : end;
      out.append(sql.substr(i, stop - i));
      i = stop - 1;
      continue;
    } else if (c == '?') {
      out += '$' + std::to_string(next++);
      continue;
    }
    out += c;
  }
  return out;
}

std::string without_password(const std::string &url) {
  const auto scheme_end = url.find("://");
  if (scheme_end == std::string::npos)
    return url;
  std::string shown = url;
  // Parameters may carry the password too; they are left out of what is shown.
  if (const auto query = shown.find('?');
      query != std::string::npos && shown.find("password=", query) != std::string::npos)
    shown.erase(query);
  // The last '@' ends the user part even when a password holds an unescaped '@'.
  const auto authority = scheme_end + 3;
  const auto at = shown.rfind('@');
  const auto colon = shown.find(':', authority);
  if (at != std::string::npos && at > authority && colon != std::string::npos && colon < at)
    shown.replace(colon + 1, at - colon - 1, "***");
  return shown;
}

PostgresConnection::PostgresConnection(const std::string &url) : conn_(PQconnectdb(url.c_str())) {
  if (PQstatus(conn_) != CONNECTION_OK) {
    // libpq's message names the host and the reason, never the password.
    std::string message = "cannot connect to " + without_password(url) + ": " +
                          (conn_ ? PQerrorMessage(conn_) : "out of memory");
    PQfinish(conn_);
    throw DatabaseError(DatabaseError::Kind::other, message);
  }
  exec("SET client_min_messages = warning");
}

PostgresConnection::~PostgresConnection() { PQfinish(conn_); }

PGresult *PostgresConnection::run(const std::string &sql, int count, const char *const *values,
                                  const int *lengths, const int *formats) {
  Result result(PQexecParams(conn_, sql.c_str(), count, nullptr, values, lengths, formats, 0),
                &PQclear);
  const auto status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
    throw DatabaseError(kind_of(result.get()), std::string("SQL failed: ") + PQerrorMessage(conn_));
  changes_ = std::atoi(PQcmdTuples(result.get()));
  return result.release();
}

Statement PostgresConnection::prepare(std::string_view sql) {
  return Statement(std::make_unique<PostgresCursor>(*this, numbered_placeholders(sql)));
}

void PostgresConnection::exec(const std::string &sql) {
  Result result(PQexec(conn_, sql.c_str()), &PQclear);
  const auto status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
    throw DatabaseError(kind_of(result.get()), std::string("SQL failed: ") + PQerrorMessage(conn_));
}

// Writes take one lock for the whole database, held to the end of their transaction: they run
// one after another, in whichever process, as on SQLite, so that reading a maximum and writing
// the next value, or counting and then adding, can never interleave.
void PostgresConnection::begin(Access access) {
  if (access == Access::write)
    exec("BEGIN; SELECT pg_advisory_xact_lock(" + std::to_string(write_lock_key) + ")");
  else
    exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
}

void PostgresConnection::commit() { exec("COMMIT"); }

void PostgresConnection::rollback() noexcept { PQclear(PQexec(conn_, "ROLLBACK")); }

int PostgresConnection::migrate() { return migrate_postgres(*this); }

bool PostgresConnection::usable() const { return PQstatus(conn_) == CONNECTION_OK; }

} // namespace kalvor::backend
