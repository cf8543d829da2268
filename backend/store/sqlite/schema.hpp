#pragma once

#include "store/sqlite/database.hpp"

namespace kalvor::backend {

// Brings the database to the newest schema, one migration per transaction. Returns the version
// the database had before (0 for a new database).
int migrate(SqliteConnection &db);

// The schema version this program writes.
int latest_schema_version();

} // namespace kalvor::backend
