#include "store/sqlite/schema.hpp"

#include "store/sqlite/number_repair.hpp"

#include <iterator>

namespace kalvor::backend {
namespace {

// One step of the schema: SQL, or C++ for what SQL cannot do (such as mending JSON texts).
struct Migration {
  constexpr Migration(const char *sql) : sql(sql) {}
  constexpr Migration(void (*repair)(Database &)) : repair(repair) {}
  const char *sql = nullptr;
  void (*repair)(Database &) = nullptr;
};

// Each entry moves the schema one version up. Never edit a released entry; append a new one.
// "order" columns have NUMERIC affinity so that 3 reads back as an integer and 2.5 as a real.
constexpr Migration migrations[] = {
    R"sql(
CREATE TABLE settings (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL
);
CREATE TABLE sessions (
  token_sha256 TEXT PRIMARY KEY,
  expires_at TEXT NOT NULL
);
CREATE TABLE groups (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL,
  "order" NUMERIC NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE TABLE templates (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL,
  description TEXT,
  elements TEXT,
  group_id INTEGER REFERENCES groups(id) ON DELETE SET NULL,
  "order" NUMERIC,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  deleted_at TEXT
);
CREATE INDEX templates_group ON templates(group_id);
CREATE TABLE attributes (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL,
  is_required INTEGER NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE TABLE template_attributes (
  template_id INTEGER NOT NULL REFERENCES templates(id) ON DELETE CASCADE,
  attribute_id INTEGER NOT NULL REFERENCES attributes(id) ON DELETE CASCADE,
  value TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  PRIMARY KEY (template_id, attribute_id)
);
CREATE TABLE files (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  template_id INTEGER NOT NULL REFERENCES templates(id),
  name TEXT NOT NULL,
  content BLOB NOT NULL,
  size INTEGER NOT NULL,
  cells TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  deleted_at TEXT
);
CREATE INDEX files_template ON files(template_id);
CREATE TABLE sheets (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  template_id INTEGER NOT NULL REFERENCES templates(id),
  name TEXT NOT NULL,
  cells TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  UNIQUE (template_id, name)
);
CREATE TABLE laboratories (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL,
  condition_types TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE TABLE daily_conditions (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  laboratory_id INTEGER NOT NULL REFERENCES laboratories(id),
  measurement_date TEXT NOT NULL,
  conditions TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  UNIQUE (laboratory_id, measurement_date)
);
CREATE TABLE standards (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL,
  protocol_name TEXT NOT NULL,
  registry_number TEXT NOT NULL,
  range TEXT NOT NULL,
  accuracy TEXT NOT NULL,
  valid_until TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE TABLE protocols (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  template_id INTEGER NOT NULL REFERENCES templates(id),
  file_id INTEGER NOT NULL REFERENCES files(id),
  request TEXT NOT NULL,
  sha256 TEXT NOT NULL,
  size INTEGER NOT NULL,
  content BLOB NOT NULL,
  created_at TEXT NOT NULL
);
)sql",
    repair_non_finite_numbers,
    // The archive list reads every column but the request and the produced file, so those two
    // are moved last, where reading the others never reaches them; `cells` counts the request's
    // cells for the list.
    R"sql(
CREATE TABLE protocols_reordered (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  template_id INTEGER NOT NULL REFERENCES templates(id),
  file_id INTEGER NOT NULL REFERENCES files(id),
  created_at TEXT NOT NULL,
  sha256 TEXT NOT NULL,
  size INTEGER NOT NULL,
  cells INTEGER NOT NULL,
  request TEXT NOT NULL,
  content BLOB NOT NULL
);
INSERT INTO protocols_reordered(id, template_id, file_id, created_at, sha256, size, cells, request,
                                content)
  SELECT id, template_id, file_id, created_at, sha256, size,
         (SELECT count(*) FROM json_each(request, '$.cells_to_update')), request, content
  FROM protocols;
DROP TABLE protocols;
ALTER TABLE protocols_reordered RENAME TO protocols;
CREATE INDEX protocols_by_id ON protocols(id);
CREATE INDEX protocols_by_template ON protocols(template_id, id);
CREATE INDEX protocols_by_created_at ON protocols(created_at);
)sql",
    // What several processes sharing one database must agree on: a counter that every write
    // moves on (so that each process knows when its cached answers are stale), and the failed
    // logins that the login limits count.
    R"sql(
CREATE TABLE store_state (
  generation INTEGER NOT NULL
);
INSERT INTO store_state(generation) VALUES (0);
CREATE TABLE login_attempts (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  client TEXT NOT NULL,
  attempted_at INTEGER NOT NULL
);
CREATE INDEX login_attempts_by_time ON login_attempts(attempted_at);
CREATE INDEX login_attempts_by_client ON login_attempts(client, attempted_at);
)sql",
};

} // namespace

int latest_schema_version() { return static_cast<int>(std::size(migrations)); }

int migrate(SqliteConnection &db) {
  const int before = db.user_version();
  if (before > latest_schema_version())
    throw DatabaseError(DatabaseError::Kind::other,
                        "the database was written by a newer kalvor-backend (schema " +
                            std::to_string(before) + ")");
  for (int version = before; version < latest_schema_version(); ++version) {
    db.begin(Connection::Access::write);
    try {
      const Migration &step = migrations[version];
      step.sql ? db.exec(step.sql) : step.repair(db);
      db.set_user_version(version + 1);
      db.commit();
    } catch (...) {
      db.rollback();
      throw;
    }
  }
  return before;
}

} // namespace kalvor::backend
