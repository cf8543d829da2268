#pragma once
// The service's database: a SQLite file, or a PostgreSQL database that several kalvor-backend
// processes may share. Requests run on several threads; each takes a connection for the length of
// its work, and every write runs in its own transaction.

#include "store/database.hpp"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kalvor::backend {

// True for a postgresql:// (or postgres://) URL; anything else names a SQLite file.
bool is_postgres_url(const std::string &location);
// The location as it may be written to a log: a URL's password is hidden.
std::string printable_location(const std::string &location);

// The store's generation as `db` sees it, inside a read or write.
std::uint64_t generation_of(Database &db);

class Store {
public:
  // Opens (creating a SQLite file and its folder if needed) and migrates the database.
  explicit Store(const std::string &location);
  ~Store();

  // True when the database had no schema before this start.
  bool is_new() const { return schema_before_ == 0; }

  // Runs `work` on one consistent state of the database.
  template <class F> auto read(F &&work) {
    return run(Connection::Access::read, std::forward<F>(work));
  }

  // Runs `work` in one transaction: all of it is stored, or (on an exception) none of it.
  template <class F> auto write(F &&work) {
    return run(Connection::Access::write, std::forward<F>(work));
  }

  // Changes with every committed write, of this process or of another one on the same database;
  // lets readers keep answers that are still current.
  std::uint64_t generation();

private:
  // One connection taken from the pool for one read or write.
  class Lease {
  public:
    Lease(Store &store, Connection::Access access);
    Lease(const Lease &) = delete;
    Lease &operator=(const Lease &) = delete;
    ~Lease();
    Database &db() { return *connection_; }
    // Commits; without it the destructor rolls back.
    void finish();

  private:
    Store &store_;
    Connection::Access access_;
    std::unique_ptr<Connection> connection_;
    bool finished_ = false;
  };

  template <class F> auto run(Connection::Access access, F &&work) {
    Lease lease(*this, access);
    if constexpr (std::is_void_v<decltype(work(lease.db()))>) {
      work(lease.db());
      lease.finish();
    } else {
      auto result = work(lease.db());
      lease.finish();
      return result;
    }
  }

  std::unique_ptr<Connection> take();
  void give_back(std::unique_ptr<Connection> connection);

  std::function<std::unique_ptr<Connection>()> connect_;
  std::size_t max_connections_;
  std::mutex mutex_;
  std::condition_variable returned_;
  std::vector<std::unique_ptr<Connection>> idle_;
  std::size_t open_ = 0;
  int schema_before_ = 0;
};

} // namespace kalvor::backend
