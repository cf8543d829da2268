#include "store/store.hpp"

#include "store/sqlite/database.hpp"
#ifdef KALVOR_WITH_POSTGRES
#include "store/postgres/database.hpp"
#endif

#include <filesystem>

namespace kalvor::backend {
namespace {

// SQLite writes one at a time anyway; one connection keeps its page cache warm for every request.
constexpr std::size_t sqlite_connections = 1;
// Enough for every worker thread to have its own.
constexpr std::size_t postgres_connections = 32;

std::string with_created_folder(const std::string &path) {
  auto folder = std::filesystem::path(path).parent_path();
  if (!folder.empty())
    std::filesystem::create_directories(folder);
  return path;
}

std::function<std::unique_ptr<Connection>()> connector(const std::string &location) {
  if (is_postgres_url(location)) {
#ifdef KALVOR_WITH_POSTGRES
    return [location] { return std::make_unique<PostgresConnection>(location); };
#else
    throw DatabaseError(DatabaseError::Kind::other,
                        "this kalvor-backend was built without PostgreSQL; use a SQLite file");
#endif
  }
  return
      [path = with_created_folder(location)] { return std::make_unique<SqliteConnection>(path); };
}

} // namespace

bool is_postgres_url(const std::string &location) {
  return location.starts_with("postgresql://") || location.starts_with("postgres://");
}

std::string printable_location(const std::string &location) {
#ifdef KALVOR_WITH_POSTGRES
  if (is_postgres_url(location))
    return without_password(location);
#endif
  return location;
}

Store::Store(const std::string &location)
    : connect_(connector(location)),
      max_connections_(is_postgres_url(location) ? postgres_connections : sqlite_connections) {
  auto first = connect_();
  schema_before_ = first->migrate();
  open_ = 1;
  idle_.push_back(std::move(first));
}

Store::~Store() = default;

std::uint64_t generation_of(Database &db) {
  auto stmt = db.prepare("SELECT generation FROM store_state");
  stmt.step();
  return static_cast<std::uint64_t>(stmt.integer(0));
}

std::uint64_t Store::generation() { return read(generation_of); }

std::unique_ptr<Connection> Store::take() {
  std::unique_lock lock(mutex_);
  returned_.wait(lock, [this] { return !idle_.empty() || open_ < max_connections_; });
  if (!idle_.empty()) {
    auto connection = std::move(idle_.back());
    idle_.pop_back();
    return connection;
  }
  ++open_;
  lock.unlock();
  try {
    return connect_();
  } catch (...) {
    lock.lock();
    --open_;
    returned_.notify_one();
    throw;
  }
}

void Store::give_back(std::unique_ptr<Connection> connection) {
  std::lock_guard lock(mutex_);
  if (connection->usable())
    idle_.push_back(std::move(connection));
  else
    --open_; // a lost connection is replaced by a new one when next needed
  returned_.notify_one();
}

Store::Lease::Lease(Store &store, Connection::Access access)
    : store_(store), access_(access), connection_(store.take()) {
  try {
    connection_->begin(access);
  } catch (const DatabaseError &) {
    // An idle connection that the server has closed since (a restart, an administrator ending
    // sessions) fails here, before any work was done: one new connection is worth a try.
    const bool lost = !connection_->usable();
    store_.give_back(std::move(connection_));
    if (!lost)
      throw;
    connection_ = store_.take();
    try {
      connection_->begin(access);
    } catch (...) {
      store_.give_back(std::move(connection_));
      throw;
    }
  }
}

void Store::Lease::finish() {
  if (access_ == Connection::Access::write)
    connection_->exec("UPDATE store_state SET generation = generation + 1");
  connection_->commit();
  finished_ = true;
}

Store::Lease::~Lease() {
  if (!finished_)
    connection_->rollback();
  store_.give_back(std::move(connection_));
}

} // namespace kalvor::backend
