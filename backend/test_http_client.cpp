/*
 * Runs the backend as a child process and talks to it over a loopback socket. The child's stderr
 * goes to a log file in a temporary folder, and the constructor polls that file until the line
 * with the port appears; an HttpClient then connects to that port. The process methods share pid_,
 * which is positive while there is a child to reap and -1 afterwards. A client writes each request
 * whole to its one socket and blocks until the answer is read.
 */
#include "test_http_client.hpp"

#include "common/ascii.hpp"
#include "store/store.hpp"
#include "test_support.hpp"

#include <boost/asio/connect.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace kalvor::backend::testing {

namespace beast = boost::beast;
namespace http = beast::http;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

BackendProcess::BackendProcess(const std::string &db, std::vector<std::string> extra_arguments,
                               std::map<std::string, std::string> environment,
                               const std::filesystem::path &working_directory)
    // A folder of its own: programs that share a database must not share a log.
    : log_folder_(make_temp_dir()), log_path_(log_folder_ / "backend.log") {
  // Port 0 lets the system pick a free port, so test programs can run side by side; the number is
  // then known only from the log.
  std::vector<std::string> arguments = {KALVOR_BACKEND_PATH, "--listen", "127.0.0.1:0", "--db", db};
  arguments.insert(arguments.end(), extra_arguments.begin(), extra_arguments.end());
  pid_ = fork();
  if (pid_ < 0)
    throw std::runtime_error("fork failed");
  // The child leaves only through execv or _exit. Returning or throwing here would run the test's
  // own code and exit handlers a second time in the forked copy.
  if (pid_ == 0) {
    FILE *log = std::fopen(log_path_.c_str(), "w");
    // Redirected before the chdir below, so that its failure message lands in the log too and
    // reaches the exception text.
    dup2(fileno(log), STDERR_FILENO);
    for (const auto &[name, value] : environment)
      setenv(name.c_str(), value.c_str(), 1);
    if (!working_directory.empty() && chdir(working_directory.c_str()) != 0) {
      std::fprintf(stderr, "cannot enter %s\n", working_directory.c_str());
      _exit(126);
    }
    std::vector<char *> argv;
    for (auto &argument : arguments)
      argv.push_back(argument.data());
    // execv finds the end of the list by this null. The pointers refer into `arguments`, which
    // must not change after they are taken.
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  static const std::regex listening("listening on 127\\.0\\.0\\.1:([0-9]+)");
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    std::smatch match;
    std::string text = log();
    if (std::regex_search(text, match, listening)) {
      port_ = static_cast<unsigned short>(std::stoi(match[1]));
      return;
    }
    // WNOHANG gives 0 while the child still runs, and the loop goes on. Getting the pid back means
    // the child has been reaped, so pid_ must be forgotten.
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      text = log(); // all of it, now that the program has ended
      // A constructor that throws gets no destructor call, so the folder is removed here, after
      // the log has been read.
      std::filesystem::remove_all(log_folder_);
      throw std::runtime_error("kalvor-backend ended at start: " + text);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // SIGKILL cannot be caught or ignored, so the wait inside stop() does not hang on a stuck
  // program.
  stop(SIGKILL);
  std::string text = log();
  std::filesystem::remove_all(log_folder_);
  throw std::runtime_error("kalvor-backend did not start listening: " + text);
}

BackendProcess::~BackendProcess() {
  // After an explicit stop() only the folder is left to remove; until then log() still works on
  // the ended program.
  if (pid_ > 0)
    stop(SIGTERM);
  std::filesystem::remove_all(log_folder_);
}

std::string BackendProcess::log() const {
  std::ifstream file(log_path_);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string BackendProcess::state() const {
  if (pid_ <= 0)
    return "stopped";
  siginfo_t info{};
  // WNOWAIT keeps an ended process waitable, so that stop() still reaps it.
  if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
    return std::string("unknown: waitid failed: ") + std::strerror(errno);
  // With WNOHANG, waitid also succeeds when nothing has ended; si_pid is then still 0.
  if (info.si_pid == 0)
    return "running";
  if (info.si_code == CLD_EXITED)
    return "exited with status " + std::to_string(info.si_status);
  return "killed by signal " + std::to_string(info.si_status) + " (" + strsignal(info.si_status) +
         ")";
}

// Without a child it does nothing and returns 0. The result is a raw wait status, to be read with
// WIFEXITED and the like. The wait has no time limit.
int BackendProcess::stop(int signal) {
  int status = 0;
  if (pid_ > 0) {
    kill(pid_, signal);
    waitpid(pid_, &status, 0);
    // Once reaped, the number may be given to another process, which a later kill would hit.
    pid_ = -1;
  }
  return status;
}

HttpClient::HttpClient(unsigned short port) : socket_(io_) {
  socket_.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
}

HttpAnswer HttpClient::send(const std::string &method, const std::string &target,
                            const std::string &body,
                            const std::map<std::string, std::string> &headers) {
  std::string bytes = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  for (const auto &[name, value] : headers)
    bytes += name + ": " + value + "\r\n";
  // POST and PATCH state their length even when it is 0; other methods do so only with a body.
  if (!body.empty() || method == "POST" || method == "PATCH")
    bytes += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  bytes += "\r\n" + body;
  return send_raw(bytes);
}

HttpAnswer HttpClient::send_json(const std::string &method, const std::string &target,
                                 const boost::json::value &body,
                                 std::map<std::string, std::string> headers) {
  headers["Content-Type"] = "application/json";
  return send(method, target, boost::json::serialize(body), headers);
}

HttpAnswer HttpClient::send_raw(const std::string &bytes) {
  asio::write(socket_, asio::buffer(bytes));
  return read_answer();
}

HttpAnswer HttpClient::read_answer() {
  // The buffer lives for one answer, and bytes read past that answer are lost with it, so requests
  // must not be pipelined.
  beast::flat_buffer buffer;
  http::response_parser<http::string_body> parser;
  // 64 MiB, above Beast's default for responses; a longer body makes the read throw.
  parser.body_limit(64u << 20);
  http::read(socket_, buffer, parser);
  auto message = parser.release();
  HttpAnswer answer;
  answer.status = static_cast<int>(message.result_int());
  for (const auto &field : message) {
    // Of a repeated field, such as Set-Cookie, only the last value is kept.
    answer.headers[common::ascii_lower(field.name_string())] = std::string(field.value());
  }
  answer.body = message.body();
  return answer;
}

} // namespace kalvor::backend::testing
