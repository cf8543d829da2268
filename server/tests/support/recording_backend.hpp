#pragma once

#include "header_list.hpp"
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kalvor::testing {

struct RecordedRequest {
  std::string method;
  std::string target;
  unsigned version = 11;
  HeaderList headers;
  std::string body;
  bool chunked = false;
  int connection = 0; // which backend connection carried it, counted from 1

  std::string header(std::string_view name) const;
  std::vector<std::string> header_names() const;
};

// A small HTTP backend on a loopback port that records every request it receives and answers
// with the raw bytes its responder returns. It answers "100 Continue" before reading a body the
// client announced with Expect.
class RecordingBackend {
public:
  using Responder = std::function<std::string(const RecordedRequest &)>;
  static std::string ok(const std::string &body = "backend answer");

  // With answer_at_head the backend answers as soon as a request head has arrived, reads no body
  // and closes the connection after its answer.
  explicit RecordingBackend(
      Responder responder = [](const RecordedRequest &) { return ok(); },
      bool answer_at_head = false);
  ~RecordingBackend();

  unsigned short port() const { return port_; }
  std::string url(const std::string &path = "") const;
  std::vector<RecordedRequest> requests() const;
  int connections() const { return connections_; }
  // Waits until at least the given number of requests has arrived.
  bool wait_for_requests(std::size_t count) const;

private:
  void serve(std::shared_ptr<boost::asio::ip::tcp::socket> socket, int id);

  Responder responder_;
  bool answer_at_head_;
  boost::asio::io_context io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  unsigned short port_;
  std::atomic<int> connections_{0};
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::vector<RecordedRequest> requests_;
  std::vector<std::shared_ptr<boost::asio::ip::tcp::socket>> sockets_;
  std::vector<std::thread> threads_;
  std::thread acceptor_thread_;
};

} // namespace kalvor::testing
