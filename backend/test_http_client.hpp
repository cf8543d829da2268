#pragma once
// For the tests that run the real program: starting it on a free loopback port with a temporary
// database, and a small blocking HTTP client.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/json.hpp>

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace kalvor::backend::testing {

class BackendProcess {
public:
  // Starts kalvor-backend with --listen 127.0.0.1:0 and waits until it reports its port.
  // `db`: a SQLite file or a postgresql:// URL. `working_directory`: where the program runs
  // (the test's own by default), which decides where relative default paths land.
  BackendProcess(const std::string &db, std::vector<std::string> extra_arguments = {},
                 std::map<std::string, std::string> environment = {},
                 const std::filesystem::path &working_directory = {});
  ~BackendProcess();
  BackendProcess(const BackendProcess &) = delete;
  BackendProcess &operator=(const BackendProcess &) = delete;

  unsigned short port() const { return port_; }
  pid_t pid() const { return pid_; }
  std::string log() const;
  // "running", or how the process ended, for a failure's message; leaves the process to stop().
  std::string state() const;
  // Sends the signal and waits for the process to end; returns its wait status.
  int stop(int signal);

private:
  pid_t pid_ = -1;
  unsigned short port_ = 0;
  std::filesystem::path log_folder_;
  std::filesystem::path log_path_;
};

struct HttpAnswer {
  int status = 0;
  std::map<std::string, std::string> headers; // names in lower case
  std::string body;
  boost::json::value json() const { return boost::json::parse(body); }
};

// One keep-alive connection.
class HttpClient {
public:
  explicit HttpClient(unsigned short port);
  HttpAnswer send(const std::string &method, const std::string &target,
                  const std::string &body = "",
                  const std::map<std::string, std::string> &headers = {});
  HttpAnswer send_json(const std::string &method, const std::string &target,
                       const boost::json::value &body,
                       std::map<std::string, std::string> headers = {});
  // Writes raw bytes and reads one answer.
  HttpAnswer send_raw(const std::string &bytes);

private:
  HttpAnswer read_answer();
  boost::asio::io_context io_;
  boost::asio::ip::tcp::socket socket_;
};

} // namespace kalvor::backend::testing
