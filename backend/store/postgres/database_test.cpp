#include "store/postgres/database.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <optional>

namespace kalvor::backend {
namespace {

TEST(NumberedPlaceholders, NumbersOnlyTheMarksOutsideQuotesAndComments) {
  const struct {
    const char *sql, *numbered;
  } cases[] = {
      {"SELECT 1", "SELECT 1"},
      {"WHERE a = ? AND b = ?", "WHERE a = $1 AND b = $2"},
      {"WHERE a = '?' AND \"b?\" = ?", "WHERE a = '?' AND \"b?\" = $1"},
      {"WHERE a = 'it''s ?' OR b = ?", "WHERE a = 'it''s ?' OR b = $1"},
      {"-- why?\nSELECT ?", "-- why?\nSELECT $1"},
      {"SELECT ? -- a trailing comment?", "SELECT $1 -- a trailing comment?"},
      {"SELECT 'unterminated ?", "SELECT 'unterminated ?"},
      {"SELECT ?-1", "SELECT $1-1"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(numbered_placeholders(c.sql), c.numbered) << c.sql;
}

TEST(WithoutPassword, HidesThePasswordWhereverTheUrlCarriesIt) {
  const struct {
    const char *url, *shown;
  } cases[] = {
      {"postgresql://kalvor:secret@db:5432/kalvor", "postgresql://kalvor:***@db:5432/kalvor"},
      {"postgresql://kalvor:p%40ss@db/kalvor?sslmode=require",
       "postgresql://kalvor:***@db/kalvor?sslmode=require"},
      {"postgresql://kalvor@db/kalvor", "postgresql://kalvor@db/kalvor"},
      {"postgresql://db/kalvor", "postgresql://db/kalvor"},
      {"postgresql://db/kalvor?user=k&password=secret", "postgresql://db/kalvor"},
      {"postgresql://k:a@secret@db/kalvor", "postgresql://k:***@db/kalvor"},
      {"postgresql://", "postgresql://"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(without_password(c.url), c.shown) << c.url;
    EXPECT_EQ(without_password(c.url).find("secret"), std::string::npos) << c.url;
  }
}

TEST(PostgresConnection, AnUnreachableServerIsReportedWithoutThePassword) {
  try {
    PostgresConnection("postgresql://kalvor:secret@127.0.0.1:1/kalvor?connect_timeout=2");
    FAIL() << "connected to a closed port";
  } catch (const DatabaseError &error) {
    EXPECT_EQ(std::string(error.what()).find("secret"), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find("127.0.0.1"), std::string::npos) << error.what();
  }
}

// Values stored through a parameter and read back in PostgreSQL's binary format, on the server
// that KALVOR_TEST_POSTGRES_URL names.
class PostgresValues : public ::testing::Test {
protected:
  void SetUp() override {
    const char *url = std::getenv("KALVOR_TEST_POSTGRES_URL");
    if (!url)
      GTEST_SKIP() << "KALVOR_TEST_POSTGRES_URL names no PostgreSQL server";
    db_.emplace(url);
  }

  // The row of a new one-column table of `type` that holds what `bind` gave parameter 1.
  template <class Bind> Statement stored(const std::string &type, Bind bind) {
    db_->exec("DROP TABLE IF EXISTS round_trip; CREATE TEMPORARY TABLE round_trip (v " + type +
              ")");
    auto insert = db_->prepare("INSERT INTO round_trip(v) VALUES (?)");
    bind(insert);
    insert.run();
    auto row = db_->prepare("SELECT v FROM round_trip");
    EXPECT_TRUE(row.step());
    return row;
  }

  std::optional<PostgresConnection> db_;
};

TEST_F(PostgresValues, IntegersOfEverySizeComeBackExactly) {
  constexpr auto min = std::numeric_limits<std::int64_t>::min();
  constexpr auto max = std::numeric_limits<std::int64_t>::max();
  const struct {
    const char *type;
    std::int64_t value;
  } cases[] = {
      {"BIGINT", min},         {"BIGINT", max},       {"BIGINT", -1},
      {"BIGINT", 0},           {"BIGINT", 1LL << 40}, {"INTEGER", -2147483648LL},
      {"INTEGER", 2147483647}, {"INTEGER", -300},     {"SMALLINT", -32768},
      {"SMALLINT", 32767},     {"SMALLINT", -2},      {"BOOLEAN", 1},
      {"BOOLEAN", 0},
  };
  for (const auto &c : cases) {
    auto row = stored(c.type, [&](Statement &insert) { insert.bind(1, c.value); });
    EXPECT_TRUE(row.is_integer(0)) << c.type << ' ' << c.value;
    EXPECT_EQ(row.integer(0), c.value) << c.type;
    EXPECT_EQ(row.real(0), static_cast<double>(c.value)) << c.type << ' ' << c.value;
  }
}

// A whole number in a real column reads as an integer, as "order" values do on SQLite.
TEST_F(PostgresValues, RealsComeBackExactlyAndWholeOnesAlsoAsIntegers) {
  const struct {
    const char *type;
    double value;
    std::optional<std::int64_t> whole;
  } cases[] = {
      {"DOUBLE PRECISION", 3.0, 3},
      {"DOUBLE PRECISION", -7.0, -7},
      {"DOUBLE PRECISION", 0.0, 0},
      {"DOUBLE PRECISION", 2.5, std::nullopt},
      {"DOUBLE PRECISION", -0.1, std::nullopt},
      {"DOUBLE PRECISION", 1e15, 1000000000000000},
      {"DOUBLE PRECISION", -9223372036854775808.0, std::numeric_limits<std::int64_t>::min()},
      {"DOUBLE PRECISION", 9223372036854775808.0, std::nullopt},
      {"DOUBLE PRECISION", 1e300, std::nullopt},
      {"DOUBLE PRECISION", -1e300, std::nullopt},
      {"DOUBLE PRECISION", 5e-324, std::nullopt},
      {"REAL", 1.5, std::nullopt},
      {"REAL", -4.0, -4},
  };
  for (const auto &c : cases) {
    auto row = stored(c.type, [&](Statement &insert) { insert.bind(1, c.value); });
    EXPECT_EQ(row.real(0), c.value) << c.type << ' ' << c.value;
    EXPECT_EQ(row.is_integer(0), c.whole.has_value()) << c.value;
    if (c.whole) {
      EXPECT_EQ(row.integer(0), *c.whole) << c.value;
    }
  }
}

TEST_F(PostgresValues, AFractionReadsAsAnIntegerTowardZeroButOneBeyondInt64Fails) {
  EXPECT_EQ(stored("DOUBLE PRECISION", [](Statement &s) { s.bind(1, 2.5); }).integer(0), 2);
  EXPECT_EQ(stored("DOUBLE PRECISION", [](Statement &s) { s.bind(1, -2.5); }).integer(0), -2);
  auto huge = stored("DOUBLE PRECISION", [](Statement &s) { s.bind(1, 1e300); });
  EXPECT_THROW(huge.integer(0), DatabaseError);
}

TEST_F(PostgresValues, TextsComeBackAsTheirBytes) {
  const struct {
    const char *type, *value, *read;
  } cases[] = {
      {"TEXT", "", ""},
      {"TEXT", "Весы №1: ±0,5 °C, 🌡", "Весы №1: ±0,5 °C, 🌡"},
      {"TEXT", "123", "123"},
      {"VARCHAR(20)", "Гиря", "Гиря"},
      {"CHAR(3)", "ab", "ab "},
  };
  for (const auto &c : cases) {
    auto row = stored(c.type, [&](Statement &insert) { insert.bind(1, c.value); });
    EXPECT_EQ(row.text(0), c.read) << c.type;
    // Digits in a text column are no number, as in a TEXT column of SQLite.
    EXPECT_FALSE(row.is_integer(0)) << c.value;
  }
}

TEST_F(PostgresValues, BlobsComeBackByteForByte) {
  std::string large(20u << 20, '\0');
  for (std::size_t i = 0; i < large.size(); ++i)
    large[i] = static_cast<char>(i * 7919 % 256);
  const std::string blobs[] = {"", std::string("\0\xff\0\x80x", 5), std::string(3, '\0'), large};
  for (const auto &blob : blobs) {
    auto row = stored("BYTEA", [&](Statement &insert) { insert.bind_blob(1, blob); });
    const std::string read = row.blob(0);
    EXPECT_EQ(read.size(), blob.size());
    EXPECT_TRUE(read == blob) << "a blob of " << blob.size() << " bytes changed";
  }
}

TEST_F(PostgresValues, NullsReadAsNothingInEveryType) {
  for (const char *type : {"BIGINT", "INTEGER", "DOUBLE PRECISION", "TEXT", "BYTEA"}) {
    auto row = stored(type, [](Statement &insert) { insert.bind(1, nullptr); });
    EXPECT_TRUE(row.is_null(0)) << type;
    EXPECT_FALSE(row.is_integer(0)) << type;
  }
  EXPECT_EQ(stored("BIGINT", [](Statement &s) { s.bind(1, nullptr); }).integer(0), 0);
  EXPECT_EQ(stored("DOUBLE PRECISION", [](Statement &s) { s.bind(1, nullptr); }).real(0), 0.0);
  EXPECT_EQ(stored("TEXT", [](Statement &s) { s.bind(1, nullptr); }).text(0), "");
  EXPECT_EQ(stored("BYTEA", [](Statement &s) { s.bind(1, nullptr); }).blob(0), "");
}

TEST_F(PostgresValues, AColumnReadAsWhatItDoesNotHoldFails) {
  auto number = stored("BIGINT", [](Statement &s) { s.bind(1, 5); });
  EXPECT_THROW(number.text(0), DatabaseError);
  EXPECT_THROW(number.blob(0), DatabaseError);
  auto text = stored("TEXT", [](Statement &s) { s.bind(1, "5"); });
  EXPECT_THROW(text.integer(0), DatabaseError);
  EXPECT_THROW(text.real(0), DatabaseError);
  EXPECT_THROW(text.blob(0), DatabaseError);
  EXPECT_THROW(text.text(1), DatabaseError);
}

TEST_F(PostgresValues, AggregatesOfTheRepositoriesComeAsTypesTheCursorReads) {
  stored("DOUBLE PRECISION", [](Statement &s) { s.bind(1, 2.0); });
  auto row = db_->prepare(R"(SELECT count(*), COALESCE(MAX(v), 0) + 1, 1, max(v) FROM round_trip)");
  ASSERT_TRUE(row.step());
  EXPECT_EQ(row.integer(0), 1);
  EXPECT_EQ(row.integer(1), 3);
  EXPECT_EQ(row.integer(2), 1);
  EXPECT_TRUE(row.is_integer(3));
}

// sum() of a BIGINT is NUMERIC, which the cursor cannot read; the query must say so, not misread.
TEST_F(PostgresValues, AQueryReturningNumericFailsNamingTheType) {
  stored("BIGINT", [](Statement &s) { s.bind(1, 5); });
  auto row = db_->prepare("SELECT count(*), sum(v) FROM round_trip");
  try {
    row.step();
    FAIL() << "a NUMERIC column was read";
  } catch (const DatabaseError &error) {
    const std::string message = error.what();
    EXPECT_NE(message.find("1700"), std::string::npos) << message;
    EXPECT_NE(message.find("sum"), std::string::npos) << message;
  }
  auto cast = db_->prepare("SELECT CAST(sum(v) AS BIGINT) FROM round_trip");
  ASSERT_TRUE(cast.step());
  EXPECT_EQ(cast.integer(0), 5);
}

} // namespace
} // namespace kalvor::backend
