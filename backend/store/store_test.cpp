/*
 * Checks that the store replaces pooled connections which a PostgreSQL server has ended, for a
 * read and for a write. On SQLite the test is skipped.
 */
#include "test_support.hpp"

#ifdef KALVOR_WITH_POSTGRES
#include "store/postgres/database.hpp"
#endif

namespace kalvor::backend::testing {
namespace {

class StoreTest : public ::testing::Test {
protected:
  std::filesystem::path dir_ = make_temp_dir();
  TestDatabase database_{dir_ / "kalvor.db"};
  ~StoreTest() override { std::filesystem::remove_all(dir_); }
};

// Takes a connection from the pool and returns it, so an idle one is left for the next step to
// end.
std::int64_t group_count(Store &store) {
  return store.read([](Database &db) {
    auto stmt = db.prepare("SELECT count(*) FROM groups");
    stmt.step();
    return stmt.integer(0);
  });
}

#ifdef KALVOR_WITH_POSTGRES
// What a server restart does to the pool's idle connections.
void end_other_sessions(const std::string &url) {
  // Its own session is excluded, since ending that would break the query itself.
  PostgresConnection(url).exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                               "WHERE datname = current_database() AND pid <> pg_backend_pid()");
}
#endif

TEST_F(StoreTest, AConnectionTheServerClosedIsReplacedBeforeTheNextRequest) {
  // The skip returns from the test, so nothing below runs on SQLite.
  if (!testing_postgres())
    GTEST_SKIP() << "a SQLite file has no server to lose";
#ifdef KALVOR_WITH_POSTGRES
  Store store(database_.location());
  EXPECT_EQ(group_count(store), 0);
  end_other_sessions(database_.location());
  EXPECT_EQ(group_count(store), 0);
  end_other_sessions(database_.location());
  // The dead connection fails at begin, before the callback starts, so the insert runs once and
  // the count is 1.
  store.write([](Database &db) {
    db.prepare(
          R"(INSERT INTO groups(name, "order", created_at, updated_at) VALUES('g', 1, '', ''))")
        .run();
  });
  EXPECT_EQ(group_count(store), 1);
#endif
}

} // namespace
} // namespace kalvor::backend::testing
