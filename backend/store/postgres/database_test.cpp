#include "store/postgres/database.hpp"

#include <gtest/gtest.h>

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

} // namespace
} // namespace kalvor::backend
