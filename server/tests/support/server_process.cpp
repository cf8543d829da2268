/*
 * Starts a server binary as a child process, collects its standard error and lets tests wait for
 * output, for a listening port or for its exit. A reader thread moves bytes from a pipe into a
 * string under a mutex, and the waiting methods poll copies of that string. The exit status is
 * kept once the child has been reaped, and the destructor relies on it to decide whether there is
 * still a process to kill.
 */
#include "server_process.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <csignal>
#include <cstring>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace kalvor::testing {
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

unsigned short free_port() {
  asio::io_context io;
  // Binding to port 0 makes the system pick a free port. It is released on return, so that the
  // server can bind it.
  tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
  return acceptor.local_endpoint().port();
}

ServerProcess::ServerProcess(const std::string &binary, const std::vector<std::string> &args,
                             const std::map<std::string, std::string> &environment) {
  int fds[2];
  if (pipe(fds) != 0)
    throw std::runtime_error("pipe failed");
  std::vector<std::string> env_strings;
  for (char **e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    // Inherited variables that the caller overrides are left out, so each of those names appears
    // once, with the new value.
    if (!environment.count(name))
      env_strings.push_back(entry);
  }
  for (const auto &[name, value] : environment)
    env_strings.push_back(name + "=" + value);
  std::vector<char *> argv{const_cast<char *>(binary.c_str())};
  for (const std::string &arg : args)
    argv.push_back(const_cast<char *>(arg.c_str()));
  argv.push_back(nullptr);
  // The pointers are taken only when env_strings is complete, because a growing vector moves its
  // strings. Everything is built before the fork, which leaves the child just a few system calls
  // to make.
  std::vector<char *> envp;
  for (std::string &entry : env_strings)
    envp.push_back(entry.data());
  envp.push_back(nullptr);

  pid_ = fork();
  if (pid_ == 0) {
    dup2(fds[1], STDERR_FILENO);
    close(fds[0]);
    close(fds[1]);
    execve(binary.c_str(), argv.data(), envp.data());
    // Reached only if execve fails. _exit skips the exit handlers copied from the parent, and 127
    // is the shell's code for a command that was not found.
    _exit(127);
  }
  // While the parent held a write end, the reader would never see the end of the pipe.
  close(fds[1]);
  error_pipe_ = fds[0];
  reader_ = std::thread([this] {
    char buffer[4096];
    while (true) {
      const ssize_t n = read(error_pipe_, buffer, sizeof buffer);
      if (n <= 0)
        break;
      const std::lock_guard lock(mutex_);
      output_.append(buffer, static_cast<std::size_t>(n));
    }
  });
}

ServerProcess::~ServerProcess() {
  // A stored status means the child was already reaped, and its process id may by now belong to
  // another process.
  if (!status_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  // The reader ends when the pipe's write end is closed, so it is joined before the descriptor it
  // reads from is closed.
  reader_.join();
  close(error_pipe_);
}

std::optional<int> ServerProcess::wait_for_exit(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!status_ && std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_)
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    else
      std::this_thread::sleep_for(10ms);
  }
  if (status_ && reader_.joinable()) {
    // Let the reader take everything the process wrote before it ended.
    std::this_thread::sleep_for(20ms);
  }
  return status_;
}

std::string ServerProcess::standard_error() const {
  const std::lock_guard lock(mutex_);
  return output_;
}

bool ServerProcess::wait_for_output(const std::string &text, std::size_t times,
                                    std::chrono::milliseconds limit) const {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string output = standard_error();
    std::size_t found = 0;
    // The search moves on by one character, so overlapping matches count: "aa" occurs twice in
    // "aaa".
    for (std::size_t at = output.find(text); at != std::string::npos;
         at = output.find(text, at + 1))
      ++found;
    if (found >= times)
      return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

bool ServerProcess::wait_until_listening(unsigned short port,
                                         std::chrono::milliseconds limit) const {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  asio::io_context io;
  while (std::chrono::steady_clock::now() < deadline) {
    // Each attempt uses a new socket, as a failed connect is not retried on the old one.
    tcp::socket socket(io);
    boost::system::error_code error;
    socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), error);
    if (!error)
      return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

std::vector<std::string> ServerProcess::log_lines() const {
  std::vector<std::string> lines;
  const std::string output = standard_error();
  std::size_t start = 0;
  // Only lines ended by a newline are returned: "a\nb" gives just "a", as the rest may still be
  // arriving.
  for (std::size_t end = output.find('\n'); end != std::string::npos;
       end = output.find('\n', start)) {
    lines.push_back(output.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

RunningServer::RunningServer(const std::string &api, const std::string &binary,
                             const std::map<std::string, std::string> &environment)
    : port(free_port()),
      process(binary, {"-port", std::to_string(port), "-api", api}, environment) {
  if (!process.wait_until_listening(port))
    throw std::runtime_error("server did not start: " + process.standard_error());
}

} // namespace kalvor::testing
