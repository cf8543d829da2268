#include "store/postgres/database.hpp"

#include "store/postgres/schema.hpp"

#include <libpq-fe.h>

#include <bit>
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

// Results come in PostgreSQL's binary format: a bytea as its bytes, not as hexadecimal text of
// twice the size, and numbers without a round trip through text.
constexpr int binary_results = 1;

// What a column holds, in the terms of the cursor's getters.
enum class Holds { integer, real, text, bytes };

// A type the cursor reads in PostgreSQL's binary format. `size`: the bytes of every value, 0 when
// values vary in length. The OIDs are those of PostgreSQL's built-in types, fixed across versions.
struct ReadableType {
  Oid oid;
  const char *name;
  Holds holds;
  int size;
};

constexpr ReadableType readable_types[] = {
    {16, "boolean", Holds::integer, 1}, {21, "smallint", Holds::integer, 2},
    {23, "integer", Holds::integer, 4}, {20, "bigint", Holds::integer, 8},
    {700, "real", Holds::real, 4},      {701, "double precision", Holds::real, 8},
    {25, "text", Holds::text, 0},       {1043, "varchar", Holds::text, 0},
    {1042, "char", Holds::text, 0},     {19, "name", Holds::text, 0},
    {705, "unknown", Holds::text, 0},   {17, "bytea", Holds::bytes, 0},
};

const ReadableType *readable_type(Oid oid) {
  for (const auto &type : readable_types)
    if (type.oid == oid)
      return &type;
  return nullptr;
}

// Numbers come in network byte order.
std::uint64_t big_endian(std::string_view bytes) {
  std::uint64_t value = 0;
  for (unsigned char byte : bytes)
    value = value << 8 | byte;
  return value;
}

// A signed integer of one, two, four or eight bytes, its sign in the first bit.
std::int64_t signed_big_endian(std::string_view bytes) {
  const int unused_bits = 64 - 8 * static_cast<int>(bytes.size());
  return static_cast<std::int64_t>(big_endian(bytes) << unused_bits) >> unused_bits;
}

double ieee_big_endian(std::string_view bytes) {
  const std::uint64_t bits = big_endian(bytes);
  return bytes.size() == 4 ? std::bit_cast<float>(static_cast<std::uint32_t>(bits))
                           : std::bit_cast<double>(bits);
}

// -2^63 and 2^63 are exact doubles; every double in [-2^63, 2^63) converts to an int64.
bool fits_int64(double value) {
  constexpr double bound = 9223372036854775808.0;
  return value >= -bound && value < bound;
}

// A real column holding a whole number reads as an integer, as SQLite's NUMERIC columns do.
std::optional<std::int64_t> whole_number(double value) {
  if (!fits_int64(value) || std::trunc(value) != value)
    return std::nullopt;
  return static_cast<std::int64_t>(value);
}

class PostgresCursor : public Cursor {
public:
  PostgresCursor(PostgresConnection &connection, std::string sql)
      : connection_(connection), sql_(std::move(sql)) {}

  // Numbers and texts go as text, so that the server infers their types from the statement as it
  // always has.
  void bind(int index, std::int64_t value) override { set(index, std::to_string(value), 0); }
  void bind(int index, double value) override {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    set(index, text, 0);
  }
  void bind(int index, std::string_view text) override { set(index, std::string(text), 0); }
  void bind(int index, std::nullptr_t) override { slot(index) = std::nullopt; }
  // The bytes are copied although the statement runs only at the first step(): the interface
  // lets a caller bind a temporary, as SQLite's copying bind does, and the copy of even a 25 MiB
  // file is one memcpy, which libpq does again anyway when it writes the message to send.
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
    if (is_null(column))
      return false;
    switch (type_of(column).holds) {
    case Holds::integer:
      return true;
    case Holds::real:
      return whole_number(real_value(column)).has_value();
    default:
      return false;
    }
  }
  std::int64_t integer(int column) const override {
    switch (type_of(column).holds) {
    case Holds::integer:
      return is_null(column) ? 0 : signed_big_endian(fixed_size_value(column));
    case Holds::real:
      return is_null(column) ? 0 : truncated(column);
    default:
      throw_misread(column, "a number");
    }
  }
  double real(int column) const override {
    switch (type_of(column).holds) {
    case Holds::integer:
      return static_cast<double>(integer(column));
    case Holds::real:
      return is_null(column) ? 0.0 : real_value(column);
    default:
      throw_misread(column, "a number");
    }
  }
  std::string text(int column) const override {
    if (type_of(column).holds != Holds::text)
      throw_misread(column, "text");
    return std::string(value(column));
  }
  std::string blob(int column) const override {
    if (type_of(column).holds != Holds::bytes)
      throw_misread(column, "bytes");
    return std::string(value(column));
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
    column_types_ = readable_types_of_columns();
  }

  // Checked before any row is read, so that a query returning a type the getters would misread
  // (NUMERIC from sum(), say) fails the first time it runs.
  std::vector<const ReadableType *> readable_types_of_columns() const {
    std::vector<const ReadableType *> types;
    for (int column = 0; column < PQnfields(result_.get()); ++column) {
      const Oid oid = PQftype(result_.get(), column);
      const ReadableType *type = readable_type(oid);
      if (!type)
        throw DatabaseError(DatabaseError::Kind::other,
                            "column " + column_name(column) + " has PostgreSQL type OID " +
                                std::to_string(oid) +
                                ", which the store cannot read; CAST it to BIGINT, DOUBLE "
                                "PRECISION or TEXT in: " +
                                sql_);
      types.push_back(type);
    }
    return types;
  }

  const ReadableType &type_of(int column) const {
    if (column < 0 || static_cast<std::size_t>(column) >= column_types_.size())
      throw DatabaseError(DatabaseError::Kind::other,
                          "no column " + std::to_string(column) + " in the result of: " + sql_);
    return *column_types_[column];
  }

  std::string column_name(int column) const {
    return std::to_string(column) + " (\"" + PQfname(result_.get(), column) + "\")";
  }

  [[noreturn]] void throw_misread(int column, const char *as) const {
    throw DatabaseError(DatabaseError::Kind::other, "column " + column_name(column) + " of type " +
                                                        type_of(column).name + " read as " + as +
                                                        " in: " + sql_);
  }

  std::string_view value(int column) const {
    return {PQgetvalue(result_.get(), row_, column),
            static_cast<std::size_t>(PQgetlength(result_.get(), row_, column))};
  }

  std::string_view fixed_size_value(int column) const {
    const auto bytes = value(column);
    const ReadableType &type = type_of(column);
    if (bytes.size() != static_cast<std::size_t>(type.size))
      throw DatabaseError(DatabaseError::Kind::other,
                          "PostgreSQL sent " + std::to_string(bytes.size()) + " bytes for a " +
                              type.name + " in column " + column_name(column) + " of: " + sql_);
    return bytes;
  }

  double real_value(int column) const { return ieee_big_endian(fixed_size_value(column)); }

  // Toward zero, as SQLite reads a real as an integer; a real beyond int64 has no such reading.
  std::int64_t truncated(int column) const {
    const double value = real_value(column);
    if (!fits_int64(value))
      throw DatabaseError(DatabaseError::Kind::other,
                          "column " + column_name(column) + " holds " + std::to_string(value) +
                              ", which is beyond a 64-bit integer, in: " + sql_);
    return static_cast<std::int64_t>(value);
  }

  PostgresConnection &connection_;
  std::string sql_;
  std::vector<std::optional<Parameter>> parameters_;
  Result result_{nullptr, &PQclear};
  std::vector<const ReadableType *> column_types_;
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
  Result result(
      PQexecParams(conn_, sql.c_str(), count, nullptr, values, lengths, formats, binary_results),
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
