#pragma once

#include "store/postgres/database.hpp"

namespace kalvor::backend {

// The advisory lock every write transaction holds (any number no other program on the database
// uses; these are the ASCII codes of "kalvor").
inline constexpr long long write_lock_key = 0x6b616c766f72;

// Brings the database to the newest schema in one transaction that holds the write lock, so that
// processes starting together migrate once. Returns the version found before.
int migrate_postgres(PostgresConnection &db);

} // namespace kalvor::backend
