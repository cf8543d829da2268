/*
 * Exercises the SQLite side of the store against real files in a temporary folder: migrations,
 * rollback, JSON round trips and the repair of non-finite numbers. Tests that need tables open a
 * Store, whose constructor migrates the file, and then work inside its read and write callbacks. A
 * bare SqliteConnection serves where the schema version is read or set directly. The fixture gives
 * each of its tests a fresh folder, so no state passes between them.
 */
#include "test_support.hpp"

#include "store/sqlite/number_repair.hpp"
#include "store/sqlite/schema.hpp"

namespace kalvor::backend::testing {
namespace {

namespace json = boost::json;

class DatabaseTest : public ::testing::Test {
protected:
  std::filesystem::path dir_ = make_temp_dir();
  // Nothing in the fixture creates "nested"; opening a Store does, from the parent of this path.
  std::string path_ = (dir_ / "nested" / "kalvor.db").string();
  // Stores are locals of the test bodies, so they are closed before the folder goes.
  ~DatabaseTest() override { std::filesystem::remove_all(dir_); }
};

TEST_F(DatabaseTest, MigrationsRunOnceAndCreateTheFolder) {
  {
    // The inner scope closes this store, so the second one has to find the row in the file.
    Store store(path_);
    EXPECT_TRUE(store.is_new());
    store.write([](Database &db) {
      db.prepare("INSERT INTO settings(key, value) VALUES('k', 'v')").run();
    });
  }
  EXPECT_EQ(SqliteConnection(path_).user_version(), latest_schema_version());
  Store reopened(path_);
  // is_new looks at the version from before migrating: 0 on the first start, the latest version
  // here, so no migration step runs again.
  EXPECT_FALSE(reopened.is_new());
  reopened.read([](Database &db) {
    auto stmt = db.prepare("SELECT value FROM settings WHERE key = 'k'");
    ASSERT_TRUE(stmt.step());
    EXPECT_EQ(stmt.text(0), "v");
    // WAL mode is kept in the file, while foreign_keys belongs to a connection, so both are
    // checked on the reopened store.
    auto mode = db.prepare("PRAGMA journal_mode");
    mode.step();
    EXPECT_EQ(mode.text(0), "wal");
    auto keys = db.prepare("PRAGMA foreign_keys");
    keys.step();
    EXPECT_EQ(keys.integer(0), 1);
  });
}

TEST_F(DatabaseTest, RefusesADatabaseOfANewerSchema) {
  {
    SqliteConnection db((dir_ / "newer.db").string());
    // The file has no tables; the version number alone makes migrate throw.
    db.set_user_version(latest_schema_version() + 1);
  }
  EXPECT_THROW(Store((dir_ / "newer.db").string()), DatabaseError);
}

TEST_F(DatabaseTest, AFailedWriteLeavesNothingBehind) {
  Store store(path_);
  auto count = [&] {
    return store.read([](Database &db) {
      auto stmt = db.prepare("SELECT COUNT(*) FROM groups");
      stmt.step();
      return stmt.integer(0);
    });
  };
  // The generation is raised in Lease::finish, after the work returns, so a throw skips it and
  // cached answers stay current.
  auto generation = store.generation();
  EXPECT_THROW(store.write([](Database &db) {
    db.prepare(
          R"(INSERT INTO groups(name, "order", created_at, updated_at) VALUES('g', 1, '', ''))")
        .run();
    throw ApiError(400, "half-way");
  }),
               ApiError);
  // The insert had already run, so the zero comes from the rollback in the Lease destructor.
  EXPECT_EQ(count(), 0);
  EXPECT_EQ(store.generation(), generation);
  // A constraint failure inside the transaction is reported, and the connection stays usable.
  EXPECT_THROW(store.write([](Database &db) {
    // No template 999 exists, so the foreign key of sheets rejects the row.
    db.prepare("INSERT INTO sheets(template_id, name, cells, created_at, updated_at) "
               "VALUES(999, 'L', '{}', '', '')")
        .run();
  }),
               DatabaseError);
  store.write([](Database &db) {
    db.prepare(
          R"(INSERT INTO groups(name, "order", created_at, updated_at) VALUES('g', 1, '', ''))")
        .run();
  });
  EXPECT_EQ(count(), 1);
}

TEST_F(DatabaseTest, StoredDocumentsKeepTheirKeyOrder) {
  Store store(path_);
  // The keys are deliberately unsorted and the text has no spaces, so a reordered key or changed
  // number would break the byte comparison.
  const std::string document = R"({"z":1,"a":{"y":[1,"2",true,null],"b":-2},"m":"текст"})";
  store.write([&](Database &db) {
    db.prepare("INSERT INTO settings(key, value) VALUES('doc', ?)")
        .bind(1, json::serialize(json::parse(document)))
        .run();
  });
  auto read = store.read([](Database &db) {
    auto stmt = db.prepare("SELECT value FROM settings WHERE key = 'doc'");
    stmt.step();
    return json::serialize(json::parse(stmt.text(0)));
  });
  EXPECT_EQ(read, document);
}

TEST(NonFiniteAsNull, ReplacesBareWordsOutsideStringsOnly) {
  // The escaped quote matters: if it ended the string, the NaN behind it would be replaced too.
  EXPECT_EQ(non_finite_as_null(R"({"a":Infinity,"b":[-Infinity,NaN],"c":"Infinity \" NaN"})"),
            R"({"a":null,"b":[null,null],"c":"Infinity \" NaN"})");
  EXPECT_EQ(non_finite_as_null(R"({"a":"NaN","b":1E308})"), std::nullopt);
}

// Records written before numbers were checked answer again after the repair.
TEST_F(DatabaseTest, TheRepairMendsStoredInfinities) {
  Store store(path_);
  store.write([](Database &db) {
    // 9e999 overflows a double, which is how an infinite order gets into the table through plain
    // SQL.
    db.exec(R"sql(
INSERT INTO groups(id, name, "order", created_at, updated_at) VALUES(1, 'g', 1, '', '');
INSERT INTO templates(id, name, elements, group_id, "order", created_at, updated_at) VALUES
  (1, 'a', '{"e":{"order":Infinity,"label":"NaN"}}', 1, 4, '', ''),
  (2, 'b', NULL, 1, 9e999, '', ''),
  (3, 'c', NULL, NULL, -9e999, '', '');
INSERT INTO laboratories(id, name, condition_types, created_at, updated_at)
  VALUES(1, 'l', '[]', '', '');
INSERT INTO daily_conditions(laboratory_id, measurement_date, conditions, created_at, updated_at)
  VALUES(1, '2025-01-01', '{"t":-Infinity,"note":"Infinity"}', '', '');
)sql");
    // Called by hand, because the migration that runs it saw empty tables when the store was
    // opened.
    repair_non_finite_numbers(db);
  });
  store.read([](Database &db) {
    auto templates = db.prepare(R"(SELECT elements, "order" FROM templates ORDER BY id)");
    ASSERT_TRUE(templates.step());
    EXPECT_EQ(templates.text(0), R"({"e":{"order":null,"label":"NaN"}})");
    ASSERT_TRUE(templates.step());
    // The finite order in group 1 is 4, so this becomes 4 + 1.
    EXPECT_EQ(templates.integer(1), 5); // last in its group
    ASSERT_TRUE(templates.step());
    // Without a group and with no finite order beside it, the count starts from 0 + 1.
    EXPECT_EQ(templates.integer(1), 1);
    auto conditions = db.prepare("SELECT conditions FROM daily_conditions");
    ASSERT_TRUE(conditions.step());
    EXPECT_EQ(conditions.text(0), R"({"t":null,"note":"Infinity"})");
  });
}

} // namespace
} // namespace kalvor::backend::testing
