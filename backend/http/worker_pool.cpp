/*
 * Runs queued jobs in order of arrival on a fixed set of threads. try_post() queues a job and
 * wakes one worker, which takes it through next_job() and runs it with the mutex released. stop()
 * sets the flag under the same mutex, so idle workers wake, leave their loops and can be joined.
 */
#include "http/worker_pool.hpp"

#include "clock.hpp"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>

namespace kalvor::backend {

// Rethrows to reach the exception's text, so call it only while one is being handled: a bare throw
// elsewhere terminates the program.
void log_current_exception(const char *where) {
  std::string what = "an exception of unknown type";
  try {
    throw;
  } catch (const std::exception &error) {
    what = error.what();
  } catch (...) {
  }
  std::string line = now_iso() + " unexpected error in " + where + ": " + what + "\n";
  std::fputs(line.c_str(), stderr);
}

std::size_t WorkerPool::default_worker_count() {
  std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  // One core gives 4 workers, 8 give 16, and 16 or more give 32.
  return std::clamp<std::size_t>(2 * cores, 4, 32);
}

WorkerPool::WorkerPool(std::size_t workers, std::size_t queue_bound) : queue_bound_(queue_bound) {
  // Every thread is made now: none has to be created later, when descriptors or memory may have
  // run out.
  try {
    for (std::size_t i = 0; i < std::max<std::size_t>(workers, 1); ++i)
      workers_.emplace_back([this] { work(); });
  } catch (...) {
    // A constructor that throws gets no destructor call, and destroying a joinable thread
    // terminates the program, so threads already started are joined first.
    stop();
    throw;
  }
}

WorkerPool::~WorkerPool() { stop(); }

bool WorkerPool::try_post(Job job) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_ || queue_.size() >= queue_bound_)
      return false;
    queue_.push_back(std::move(job));
  }
  wake_.notify_one();
  return true;
}

void WorkerPool::stop() {
  std::deque<Job> dropped;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    dropped.swap(queue_);
  }
  wake_.notify_all();
  for (auto &worker : workers_)
    if (worker.joinable())
      worker.join();
  // The dropped jobs hold what their callers gave them; that is released here, outside the lock.
}

std::optional<WorkerPool::Job> WorkerPool::next_job() {
  std::unique_lock lock(mutex_);
  wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
  if (stopping_)
    return std::nullopt;
  Job job = std::move(queue_.front());
  queue_.pop_front();
  return job;
}

void WorkerPool::work() {
  while (auto job = next_job()) {
    try {
      (*job)();
    } catch (...) {
      log_current_exception("a request worker");
    }
  }
}

} // namespace kalvor::backend
