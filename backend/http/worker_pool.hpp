#pragma once
// Threads that run request handlers away from the threads that read and write sockets, so that a
// slow database or a long Excel conversion never holds up other connections. The queue is
// bounded: past the bound the caller is told at once and can ask the client to come back.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace kalvor::backend {

class WorkerPool {
public:
  using Job = std::function<void()>;

  // A LibreOffice conversion holds a worker for tens of seconds, so there are more workers than
  // cores; the bound keeps a burst from growing the queue without end.
  static std::size_t default_worker_count();
  static constexpr std::size_t default_queue_bound = 256;

  explicit WorkerPool(std::size_t workers = default_worker_count(),
                      std::size_t queue_bound = default_queue_bound);
  ~WorkerPool();
  WorkerPool(const WorkerPool &) = delete;
  WorkerPool &operator=(const WorkerPool &) = delete;

  // Queues the job, or returns false when `queue_bound` jobs already wait or the pool has stopped.
  // A job that throws is logged; the worker goes on with the next one.
  bool try_post(Job job);

  // Refuses new jobs, drops the ones still waiting (nobody reads their answers once the server is
  // stopping), lets the running ones finish and joins the workers. Safe to call twice.
  void stop();

private:
  void work();
  std::optional<Job> next_job();

  const std::size_t queue_bound_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> queue_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

// For the catch (...) of a thread's loop, which must go on: logs the exception being handled.
void log_current_exception(const char *where);

} // namespace kalvor::backend
