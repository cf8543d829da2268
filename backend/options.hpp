#pragma once
// The command line of kalvor-backend.

#include "http/worker_pool.hpp"
#include "platform.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kalvor::backend {

class OptionError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

std::string default_database();

struct Options {
  enum class Command { serve, set_admin_password, help };
  Command command = Command::serve;
  std::string listen_host = "127.0.0.1";
  std::uint16_t listen_port = 8000;
  // A SQLite file or a postgresql:// URL; without --db, KALVOR_DATABASE_URL or the default file.
  std::string db = default_database();
  std::optional<std::string> seed;
  std::optional<std::string> soffice;
  std::optional<std::string> trusted_proxy; // an IP address; none: any loopback peer
  std::size_t max_queued_requests = WorkerPool::default_queue_bound;
};

// Takes the arguments after the program name. Throws OptionError with a message for the user.
Options parse_options(const std::vector<std::string> &arguments);

std::string usage();

} // namespace kalvor::backend
