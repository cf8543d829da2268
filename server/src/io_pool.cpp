/*
 * Builds one event loop per thread, deals them out in turn and runs them all until they stop.
 */
#include "io_pool.hpp"

#include <thread>

namespace kalvor {

IoPool::IoPool(unsigned threads) {
  // Zero threads still gives one loop, which first() and the modulo in next_executor() rely on.
  for (unsigned i = 0; i < std::max(1u, threads); ++i) {
    contexts_.push_back(std::make_unique<boost::asio::io_context>(1));
    // Without the guard, run() would return as soon as a loop had no work.
    keep_running_.push_back(boost::asio::make_work_guard(*contexts_.back()));
  }
}

std::vector<boost::asio::execution_context *> IoPool::loops() const {
  std::vector<boost::asio::execution_context *> loops;
  for (const auto &context : contexts_)
    loops.push_back(context.get());
  return loops;
}

boost::asio::any_io_executor IoPool::next_executor() {
  return contexts_[next_++ % contexts_.size()]->get_executor();
}

void IoPool::run() {
  std::vector<std::thread> threads;
  for (std::size_t i = 1; i < contexts_.size(); ++i)
    threads.emplace_back([context = contexts_[i].get()] { context->run(); });
  // The calling thread serves the first loop itself.
  contexts_.front()->run();
  for (std::thread &thread : threads)
    thread.join();
}

} // namespace kalvor
