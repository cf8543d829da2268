/*
 * Implements the platform functions with POSIX calls. Running a program is the part with several
 * steps: start spawns it as the leader of its own process group, and finished_in_time polls it,
 * kills that group and turns the exit status into a result. The group's number equals the
 * program's pid, and both kills depend on that. The other functions stand alone and keep no state
 * between calls.
 */
#include "platform.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <system_error>
#include <thread>

extern char **environ;

namespace kalvor::backend::platform {
namespace {

// Tries the folders of PATH from left to right and returns the first executable regular file, or
// an empty string when PATH is unset or has no match.
std::string find_on_path(const std::string &program) {
  const char *path = std::getenv("PATH");
  std::string_view rest = path ? path : "";
  while (!rest.empty()) {
    auto end = std::min(rest.find(':'), rest.size());
    std::filesystem::path candidate = std::filesystem::path(rest.substr(0, end)) / program;
    // Steps past the colon, if there is one. "/a:/b" loses 3 characters and leaves "/b"; there the
    // minimum of 3 and 2 removes the rest and ends the loop.
    rest.remove_prefix(std::min(end + 1, rest.size()));
    std::error_code error;
    // Folders can carry the execute right too, so access alone would accept them. The error_code
    // form makes a missing candidate a plain false instead of an exception.
    if (std::filesystem::is_regular_file(candidate, error) &&
        ::access(candidate.c_str(), X_OK) == 0)
      return candidate.string();
  }
  return {};
}

// Starts the program in a process group of its own, so that it and everything it starts can be
// killed together; its output goes nowhere. Nothing when it cannot be started.
std::optional<pid_t> start(const std::vector<std::string> &arguments) {
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  // Group 0 means a new group numbered like the child's own pid, which is what kill(-pid)
  // addresses later.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

  // The pointers borrow the strings in arguments, which outlive the spawn call; the list must end
  // with a null pointer.
  std::vector<char *> argv;
  for (const auto &argument : arguments)
    argv.push_back(const_cast<char *>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawnp returns the error number itself, so errno is not consulted.
  const int failed = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (failed != 0)
    return std::nullopt;
  return pid;
}

// True when the program ended by itself with status 0 within the limit.
bool finished_in_time(pid_t pid, std::chrono::seconds time_limit) {
  const auto deadline = std::chrono::steady_clock::now() + time_limit;
  int status = 0;
  for (;;) {
    // Does not block: 0 means the program is still running. Asking before the deadline check lets
    // a program that has just ended count even when the limit has passed.
    const pid_t ended = waitpid(pid, &status, WNOHANG);
    if (ended == pid || (ended < 0 && errno != EINTR))
      break;
    if (std::chrono::steady_clock::now() >= deadline) {
      // The negative pid signals the whole group. The blocking waitpid then collects the killed
      // program, so that no zombie remains.
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(-pid, SIGKILL); // helpers it left behind
  // A program ended by a signal has no exit status and counts as failed.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

std::string default_database_path() { return "data/kalvor.db"; }

void allow_port_rebinding(boost::asio::ip::tcp::acceptor &acceptor) {
  // Takes effect only if set before the acceptor is bound.
  acceptor.set_option(boost::asio::socket_base::reuse_address(true));
}

std::optional<std::string> environment_variable(const char *name) {
  const char *value = std::getenv(name);
  // A variable set to nothing gives an empty string, distinct from nullopt.
  return value ? std::optional<std::string>(value) : std::nullopt;
}

std::string read_standard_input_line() {
  std::string line;
  std::getline(std::cin, line);
  return line;
}

bool set_terminal_echo(bool on) {
  termios settings{};
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &settings) != 0)
    return false;
  if (on)
    settings.c_lflag |= ECHO;
  else
    settings.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  // TCSAFLUSH also discards input typed but not yet read, so characters entered before the switch
  // do not end up in the next line read.
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &settings);
  return true;
}

void write_private_file(const std::filesystem::path &path, std::string_view content) {
  // Beside the default database, whose folder a program on PostgreSQL never made.
  if (path.has_parent_path())
    std::filesystem::create_directories(path.parent_path());
  // O_NOFOLLOW makes the open fail when the path itself is a symbolic link, and O_CLOEXEC keeps
  // the descriptor out of programs started meanwhile. The mode 0600 applies only when the file is
  // created.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0)
    throw std::system_error(errno, std::generic_category(), "cannot write " + path.string());
  // An older file may have been created with wider rights.
  ::fchmod(fd, 0600);
  ssize_t written = ::write(fd, content.data(), content.size());
  ::close(fd);
  // A short write counts as a failure. The descriptor is closed by now, so throwing does not leak
  // it.
  if (written != static_cast<ssize_t>(content.size()))
    throw std::runtime_error("cannot write " + path.string());
}

std::string find_soffice() { return find_on_path("soffice"); }

std::optional<std::filesystem::path> make_private_temporary_folder(std::string_view name_prefix) {
  std::error_code error;
  const auto folder = std::filesystem::temp_directory_path(error);
  std::string pattern = (folder / (std::string(name_prefix) + "XXXXXX")).string();
  // mkdtemp replaces the six X in place and creates the folder with mode 0700, so pattern then
  // holds the real path. It is not called when the temporary folder could not be determined.
  if (error || mkdtemp(pattern.data()) == nullptr)
    return std::nullopt;
  return pattern;
}

std::string file_url(const std::filesystem::path &path) { return "file://" + path.string(); }

ProgramResult run_program(const std::vector<std::string> &arguments,
                          std::chrono::seconds time_limit) {
  const auto pid = start(arguments);
  if (!pid)
    return ProgramResult::not_started;
  return finished_in_time(*pid, time_limit) ? ProgramResult::succeeded : ProgramResult::failed;
}

} // namespace kalvor::backend::platform
