/*
 * Checks the pool from outside, through what its jobs do. Jobs signal semaphores when they start
 * or end, so a test knows where a worker stands before it posts more or stops the pool. Pools of
 * one worker make it certain which job runs and which ones wait.
 */
#include "http/worker_pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <memory>
#include <semaphore>
#include <set>
#include <stdexcept>
#include <thread>

namespace kalvor::backend {
namespace {

using namespace std::chrono_literals;

// Waits for `count` signals, failing the test instead of hanging when they do not come.
void expect_signals(std::counting_semaphore<> &signals, int count) {
  for (int i = 0; i < count; ++i)
    ASSERT_TRUE(signals.try_acquire_for(5s)) << "signal " << i + 1 << " of " << count;
}

TEST(WorkerPoolTest, RunsJobsOnItsOwnThreadsAndGoesOnAfterOneThrows) {
  WorkerPool pool(3, 64);
  std::counting_semaphore<> done(0);
  std::mutex mutex;
  std::set<std::thread::id> threads;
  ASSERT_TRUE(pool.try_post([] { throw std::runtime_error("a handler failed"); }));
  for (int i = 0; i < 30; ++i)
    ASSERT_TRUE(pool.try_post([&] {
      {
        std::lock_guard lock(mutex);
        threads.insert(std::this_thread::get_id());
      }
      done.release();
    }));
  expect_signals(done, 30);
  std::lock_guard lock(mutex);
  EXPECT_FALSE(threads.contains(std::this_thread::get_id()));
  // Three is only an upper limit: a quick worker may take several jobs while another gets none.
  EXPECT_LE(threads.size(), 3u);
}

TEST(WorkerPoolTest, RefusesJobsPastTheBoundUntilTheQueueDrains) {
  WorkerPool pool(1, 2);
  std::latch release(1);
  std::counting_semaphore<> started(0);
  std::atomic<int> finished = 0;
  auto job = [&] {
    started.release();
    release.wait();
    ++finished;
  };
  ASSERT_TRUE(pool.try_post(job));
  // Without this wait the first job might still be queued and take one of the two places, and a
  // later post would be refused too early.
  expect_signals(started, 1); // the worker holds the first job; two more may wait
  EXPECT_TRUE(pool.try_post(job));
  EXPECT_TRUE(pool.try_post(job));
  EXPECT_FALSE(pool.try_post(job));
  release.count_down();
  // Once both waiting jobs have started, neither is in the queue, so the next post has room.
  expect_signals(started, 2);
  EXPECT_TRUE(pool.try_post(job));
  expect_signals(started, 1);
  // The fourth job has already started, so stop() waits for it instead of dropping it, and the
  // count reaches 4.
  pool.stop();
  EXPECT_EQ(finished, 4);
}

TEST(WorkerPoolTest, StopLetsRunningJobsFinishDropsWaitingOnesAndRefusesNewOnes) {
  auto pool = std::make_unique<WorkerPool>(1, 8);
  std::counting_semaphore<> started(0);
  std::atomic<bool> running_finished = false;
  auto waiting = std::make_shared<int>(0);
  // Watches the value without owning it, so it expires when the last owner is gone.
  std::weak_ptr<int> held_by_waiting_job = waiting;
  std::atomic<bool> waiting_ran = false;
  ASSERT_TRUE(pool->try_post([&] {
    started.release();
    std::this_thread::sleep_for(100ms);
    running_finished = true;
  }));
  expect_signals(started, 1);
  // Moving the pointer in leaves the job as sole owner. The only worker is still asleep in the
  // first job, so this one stays queued until stop() drops it.
  ASSERT_TRUE(pool->try_post([&, waiting = std::move(waiting)] { waiting_ran = true; }));
  pool->stop();
  EXPECT_TRUE(running_finished);
  EXPECT_FALSE(waiting_ran);
  EXPECT_TRUE(held_by_waiting_job.expired()) << "a dropped job keeps what it holds";
  EXPECT_FALSE(pool->try_post([] {}));
  pool->stop();
  pool.reset(); // a second stop, from the destructor, finds nothing to join
}

} // namespace
} // namespace kalvor::backend
