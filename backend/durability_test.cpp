// Kills the program while it writes and checks that nothing it answered was lost.

#include "store/sqlite/database.hpp"
#include "store/store.hpp"
#include "test_http_client.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

namespace kalvor::backend::testing {
namespace {

namespace json = boost::json;

TEST(DurabilityTest, EveryAnsweredWriteSurvivesSigkill) {
  auto dir = make_temp_dir();
  auto db_path = dir / "kalvor.db";
  TestDatabase database(db_path);
  std::mutex mutex;
  std::set<std::int64_t> answered;
  {
    BackendProcess backend(database, {}, {{"KALVOR_ADMIN_PASSWORD", "пароль"}});
    auto write_loop = [&](int writer) {
      try {
        HttpClient http(backend.port());
        for (int i = 0;; ++i) {
          auto answer = http.send_json(
              "POST", "/standards/",
              json::object{{"name", "Эталон " + std::to_string(writer) + "-" + std::to_string(i)},
                           {"range", std::string(2000, 'x')}});
          if (answer.status != 201)
            return;
          std::lock_guard lock(mutex);
          answered.insert(std::stoll(std::string(answer.json().at("id").as_string())));
        }
      } catch (const std::exception &) {
        // The connection breaks when the process is killed.
      }
    };
    std::thread first(write_loop, 1), second(write_loop, 2);
    // Killed in the middle of the writing, once enough writes have been answered.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (std::size_t count = 0; count < 50 && std::chrono::steady_clock::now() < deadline;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      std::lock_guard lock(mutex);
      count = answered.size();
    }
    backend.stop(SIGKILL);
    first.join();
    second.join();
  }
  ASSERT_GT(answered.size(), 10u);

  // PostgreSQL recovers its own files; a SQLite file is ours to check.
  if (!testing_postgres()) {
    SqliteConnection db(db_path.string());
    auto check = db.prepare("PRAGMA integrity_check");
    ASSERT_TRUE(check.step());
    EXPECT_EQ(check.text(0), "ok");
  }
  std::set<std::int64_t> stored;
  Store(database).read([&](Database &db) {
    auto rows = db.prepare("SELECT id FROM standards");
    while (rows.step())
      stored.insert(rows.integer(0));
  });
  for (auto id : answered)
    EXPECT_TRUE(stored.contains(id)) << "answered write " << id << " was lost";
  std::filesystem::remove_all(dir);
}

} // namespace
} // namespace kalvor::backend::testing
