/*
 * Accepts loopback connections on one thread and serves each on a thread of its own. A serving
 * thread reads a full request, stores it in the shared list, asks the responder for raw answer
 * bytes and writes them, then waits for the next request on that connection. The mutex guards the
 * recorded requests and the lists of sockets and threads, while the stop flag and the connection
 * counter are atomic. Tests read copies of the recorded list while traffic goes on.
 */
#include "recording_backend.hpp"

#include "message_parser.hpp"

#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include <chrono>

namespace kalvor::testing {
namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;

std::string RecordedRequest::header(std::string_view name) const {
  return std::string(headers.get_or_empty(name));
}

std::vector<std::string> RecordedRequest::header_names() const {
  std::vector<std::string> names;
  for (const HeaderField &field : headers)
    names.push_back(field.name);
  return names;
}

std::string RecordingBackend::ok(const std::string &body) {
  return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}

RecordingBackend::RecordingBackend(Responder responder, bool answer_at_head)
    : responder_(std::move(responder)), answer_at_head_(answer_at_head),
      acceptor_(io_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)),
      port_(acceptor_.local_endpoint().port()) {
  acceptor_thread_ = std::thread([this] {
    while (!stopping_) {
      auto socket = std::make_shared<tcp::socket>(io_);
      boost::system::error_code error;
      acceptor_.accept(*socket, error);
      // The flag is checked again after accepting, because the connection may be the one the
      // destructor makes just to end this wait.
      if (error || stopping_)
        return;
      const int id = ++connections_;
      const std::lock_guard lock(mutex_);
      sockets_.push_back(socket);
      threads_.emplace_back([this, socket, id] { serve(socket, id); });
    }
  });
}

RecordingBackend::~RecordingBackend() {
  // The flag must be set before the waking connection, or the accepting thread would serve it and
  // block again.
  stopping_ = true;
  boost::system::error_code ignored;
  // Wake the accepting thread with a connection of our own.
  tcp::socket waker(io_);
  waker.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port_), ignored);
  // Once this thread has ended, no further sockets or threads can be added to the lists.
  acceptor_thread_.join();
  const std::lock_guard lock(mutex_);
  // Shutting a socket down ends a read that its serving thread may be blocked in, so the thread
  // can be joined.
  for (auto &socket : sockets_)
    socket->shutdown(tcp::socket::shutdown_both, ignored);
  for (std::thread &thread : threads_)
    thread.join();
}

std::string RecordingBackend::url(const std::string &path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<RecordedRequest> RecordingBackend::requests() const {
  const std::lock_guard lock(mutex_);
  return requests_;
}

bool RecordingBackend::wait_for_requests(std::size_t count) const {
  // Polls up to 500 times with 10 ms pauses, so it gives up after about five seconds.
  for (int i = 0; i < 500; ++i) {
    if (requests().size() >= count)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Records one request at a time until the client goes away, then closes the connection.
void RecordingBackend::serve(std::shared_ptr<tcp::socket> socket, int id) {
  boost::beast::flat_buffer buffer;
  while (!stopping_) {
    RequestParser parser;
    parser.header_limit(4 * 1024 * 1024);
    boost::system::error_code error;
    http::read_header(*socket, buffer, parser, error);
    if (error)
      break;
    const auto expect = parser.headers().get("Expect");
    if (answer_at_head_) {
      // The responder sees an empty request here, and nothing is added to the recorded list.
      asio::write(*socket, asio::buffer(responder_(RecordedRequest{})), error);
      break;
    }
    if (expect && *expect == "100-continue")
      asio::write(*socket, asio::buffer(std::string("HTTP/1.1 100 Continue\r\n\r\n")), error);
    RecordedRequest recorded;
    char chunk[65536];
    while (!error && !parser.is_done()) {
      // The body arrives in pieces through one fixed chunk, which is handed to the parser afresh
      // each round.
      parser.set_body_buffer(chunk, sizeof chunk);
      http::read(*socket, buffer, parser, error);
      // This error only says that the chunk is full. It is cleared so that the loop saves the
      // piece and goes on.
      if (error == http::error::need_buffer)
        error = {};
      recorded.body.append(chunk, parser.body_received());
    }
    if (error)
      break;
    recorded.method = parser.method();
    recorded.target = parser.target();
    recorded.version = parser.version();
    recorded.chunked = parser.chunked();
    recorded.headers = parser.headers();
    recorded.connection = id;
    {
      // The request is stored before its answer is sent, so a client that has the answer will find
      // it in requests(). The lock is released before the responder runs.
      const std::lock_guard lock(mutex_);
      requests_.push_back(recorded);
    }
    const std::string answer = responder_(recorded);
    if (answer.empty())
      break; // the responder asks to drop the connection
    asio::write(*socket, asio::buffer(answer), error);
    if (error)
      break;
  }
  boost::system::error_code ignored;
  socket->shutdown(tcp::socket::shutdown_both, ignored);
  socket->close(ignored);
}

} // namespace kalvor::testing
