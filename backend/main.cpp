// kalvor-backend: the service behind Kalvor's /api/.

#include "auth/auth.hpp"
#include "http/server.hpp"
#include "memory.hpp"
#include "options.hpp"
#include "platform.hpp"
#include "resources/api.hpp"
#include "resources/seed.hpp"
#include "store/store.hpp"

#include <boost/asio/signal_set.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace kalvor::backend;
namespace asio = boost::asio;

std::filesystem::path password_file_for(const std::string &db) {
  const std::filesystem::path beside = is_postgres_url(db) ? platform::default_database_path() : db;
  return beside.parent_path() / "admin-password.txt";
}

// Reads one line; on a terminal without echoing it.
std::string read_password_line() {
  const bool terminal = platform::set_terminal_echo(false);
  if (terminal)
    std::cerr << "New administrator password: " << std::flush;
  std::string password = platform::read_standard_input_line();
  if (terminal) {
    platform::set_terminal_echo(true);
    std::cerr << "\n";
  }
  return password;
}

int set_password_from_stdin(const Options &options) {
  std::string password = read_password_line();
  if (!password.empty() && password.back() == '\r')
    password.pop_back();
  if (password.empty()) {
    std::cerr << "kalvor-backend: no password on standard input\n";
    return 1;
  }
  Store store(options.db);
  set_admin_password(store, password);
  std::error_code ignored;
  // A generated password written on first start no longer opens anything.
  if (std::filesystem::remove(password_file_for(options.db), ignored))
    std::cerr << "removed the old " << password_file_for(options.db).string() << "\n";
  std::cerr << "administrator password changed; all sessions ended\n";
  return 0;
}

// Host names such as "localhost" are accepted as well as addresses.
std::unique_ptr<HttpServer> listen(asio::io_context &io, const Options &options,
                                   WorkerPool &workers, Api &api) {
  try {
    asio::ip::tcp::resolver resolver(io);
    auto endpoint = resolver
                        .resolve(options.listen_host, std::to_string(options.listen_port),
                                 asio::ip::tcp::resolver::numeric_service)
                        .begin()
                        ->endpoint();
    Service service{[&api](const std::string &method, const std::string &path) {
                      return api.body_limit(method, path);
                    },
                    [&api](const Request &request) { return api.handle(request); }};
    return std::make_unique<HttpServer>(io, endpoint, workers, std::move(service));
  } catch (const boost::system::system_error &error) {
    throw std::runtime_error("cannot listen on " + options.listen_host + ":" +
                             std::to_string(options.listen_port) + ": " + error.code().message());
  }
}

int serve(const Options &options) {
  return_large_blocks_when_freed();
  auto seed = options.seed ? std::optional(read_seed(*options.seed)) : std::nullopt;
  if (seed) {
    // Tried on a scratch database first: a faulty seed must not leave a new, empty store behind
    // that would never be seeded again.
    Store scratch(":memory:");
    apply_seed(scratch, *seed);
  }
  Store store(options.db);
  if (seed && store.is_new()) {
    apply_seed(store, *seed);
    std::cerr << "applied the seed " << *options.seed << " to the new database\n";
  }
  auto note = ensure_admin_password(store, platform::environment_variable("KALVOR_ADMIN_PASSWORD"),
                                    password_file_for(options.db));
  if (note)
    std::cerr << *note << "\n";

  FileSettings files{options.soffice.value_or(platform::find_soffice())};
  if (files.soffice.empty())
    std::cerr << "no soffice found: .xls uploads will be refused\n";
  Api api(store, files, TrustedProxy{options.trusted_proxy});

  // Handlers run on the workers, so reading and writing sockets needs only a few threads.
  unsigned io_threads = std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u);
  // Declared before the workers: a job still running when they stop posts its answer to it.
  asio::io_context io(static_cast<int>(io_threads));
  WorkerPool workers(WorkerPool::default_worker_count(), options.max_queued_requests);
  auto server = listen(io, options, workers, api);
  server->start();
  asio::signal_set signals(io, SIGINT, SIGTERM);
  signals.async_wait([&io](const boost::system::error_code &, int) { io.stop(); });

  auto bound = server->local_endpoint();
  std::cerr << "kalvor-backend listening on " << bound.address().to_string() << ":" << bound.port()
            << " with database " << printable_location(options.db) << "\n";
  std::vector<std::thread> threads;
  for (unsigned i = 1; i < io_threads; ++i)
    threads.emplace_back([&io] { run_io_thread(io); });
  run_io_thread(io);
  for (auto &thread : threads)
    thread.join();
  // No more connections are read; the handlers already running finish (a write commits whole).
  workers.stop();
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  Options options;
  try {
    options = parse_options(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const OptionError &error) {
    std::cerr << "kalvor-backend: " << error.what() << "\n\n" << usage();
    return 2;
  }
  try {
    switch (options.command) {
    case Options::Command::help:
      std::cout << usage();
      return 0;
    case Options::Command::set_admin_password:
      return set_password_from_stdin(options);
    case Options::Command::serve:
      return serve(options);
    }
  } catch (const std::exception &error) {
    std::cerr << "kalvor-backend: " << error.what() << "\n";
    return 1;
  }
  return 1;
}
