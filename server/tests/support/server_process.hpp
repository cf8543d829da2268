#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kalvor::testing {

using namespace std::chrono_literals;

// A loopback port that was free a moment ago.
unsigned short free_port();

// A server binary running as a child process, its standard error captured. Killed when destroyed.
class ServerProcess {
public:
  ServerProcess(const std::string &binary, const std::vector<std::string> &args,
                const std::map<std::string, std::string> &environment = {});
  ~ServerProcess();
  ServerProcess(const ServerProcess &) = delete;
  ServerProcess &operator=(const ServerProcess &) = delete;

  // The exit status once the process has ended within the time given.
  std::optional<int> wait_for_exit(std::chrono::milliseconds limit = 5s);
  std::string standard_error() const;
  // Waits until standard error holds the text a given number of times.
  bool wait_for_output(const std::string &text, std::size_t times = 1,
                       std::chrono::milliseconds limit = 5s) const;
  // Waits until the port accepts connections.
  bool wait_until_listening(unsigned short port, std::chrono::milliseconds limit = 5s) const;
  std::vector<std::string> log_lines() const;

private:
  int pid_ = -1;
  int error_pipe_ = -1;
  std::optional<int> status_;
  mutable std::mutex mutex_;
  std::string output_;
  std::thread reader_;
};

// A fixture server on a free port, forwarding to the given backend URL, ready for requests.
struct RunningServer {
  explicit RunningServer(const std::string &api, const std::string &binary = KALVOR_FIXTURE_SITE,
                         const std::map<std::string, std::string> &environment = {});
  unsigned short port;
  ServerProcess process;
};

} // namespace kalvor::testing
