#pragma once
// The one database connection of the service. Requests run on several threads; they take turns on
// the connection, and every write runs in its own transaction.

#include "store/sqlite/database.hpp"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace kalvor::backend {

class Store {
public:
  // Opens (creating the file and its folder if needed) and migrates the database.
  explicit Store(const std::string &path);

  // True when the database had no schema before this start.
  bool is_new() const { return schema_before_ == 0; }

  template <class F> auto read(F &&work) {
    std::lock_guard lock(mutex_);
    return work(db_);
  }

  // Runs `work` in one transaction: all of it is stored, or (on an exception) none of it.
  template <class F> auto write(F &&work) {
    std::lock_guard lock(mutex_);
    Transaction transaction(db_);
    if constexpr (std::is_void_v<decltype(work(db_))>) {
      work(db_);
      transaction.commit();
      ++generation_;
    } else {
      auto result = work(db_);
      transaction.commit();
      ++generation_;
      return result;
    }
  }

  // Changes with every committed write; lets readers keep answers that are still current.
  std::uint64_t generation() const { return generation_; }

private:
  Database db_;
  int schema_before_;
  std::mutex mutex_;
  std::atomic<std::uint64_t> generation_{0};
};

} // namespace kalvor::backend
