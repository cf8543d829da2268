#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <atomic>
#include <memory>
#include <vector>

namespace kalvor {

// One event loop per thread. Each connection stays on the loop it was given, so its work never
// waits for a lock shared with other connections.
class IoPool {
public:
  explicit IoPool(unsigned threads);

  boost::asio::io_context &first() { return *contexts_.front(); }
  std::vector<boost::asio::execution_context *> loops() const;
  // The loops take new connections in turn.
  boost::asio::any_io_executor next_executor();
  // Runs every loop on a thread of its own; returns when all have stopped.
  void run();

private:
  using WorkGuard = boost::asio::executor_work_guard<boost::asio::io_context::executor_type>;
  std::vector<std::unique_ptr<boost::asio::io_context>> contexts_;
  std::vector<WorkGuard> keep_running_;
  std::atomic<std::size_t> next_{0};
};

} // namespace kalvor
