/*
 * Sends hand-written HTTP bytes over a blocking socket and parses what comes back. A client keeps
 * one connection and one buffer: bytes read beyond the end of a response stay in the buffer and
 * begin the next one, which is what makes pipelining testable. Reading until the close drains that
 * same buffer first and then returns raw, unparsed bytes. The free function wraps a single
 * exchange on a fresh connection.
 */
#include "http_client.hpp"

#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http.hpp>

#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/time.h>

namespace kalvor::testing {
namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;

namespace {

void set_receive_timeout(tcp::socket &socket, std::chrono::milliseconds limit) {
  // The limit is split into whole seconds and the rest in microseconds: 1500 ms becomes 1 s and
  // 500000 us.
  timeval tv{};
  tv.tv_sec = static_cast<long>(limit.count() / 1000);
  tv.tv_usec = static_cast<long>((limit.count() % 1000) * 1000);
  setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}

} // namespace

std::string Response::header(std::string_view name) const {
  // The lookup ignores case. A missing header and an empty one look the same here; has() tells
  // them apart.
  const auto it = headers.find(name);
  return it == headers.end() ? std::string{} : std::string(it->value());
}

Client::Client(unsigned short port, const std::string &host) : socket_(io_) {
  socket_.connect(tcp::endpoint(asio::ip::make_address(host), port));
  set_receive_timeout(socket_, std::chrono::seconds(10));
}

void Client::send(const std::string &bytes) { asio::write(socket_, asio::buffer(bytes)); }

std::optional<Response> Client::read_response(bool answer_to_head) {
  http::response_parser<http::string_body> parser;
  // An answer to HEAD may announce a length without sending a body, so the parser must be told to
  // stop after the headers.
  parser.skip(answer_to_head);
  // The default limits of Beast would reject large bodies and long headers.
  parser.body_limit(boost::none);
  parser.header_limit(16 * 1024 * 1024);
  boost::beast::error_code error;
  http::read(socket_, buffer_, parser, error);
  if (error)
    return std::nullopt;
  auto message = parser.release();
  Response response;
  response.status = message.result_int();
  response.version = message.version();
  for (const auto &field : message)
    response.headers.insert(field.name_string(), field.value());
  response.body = std::move(message.body());
  return response;
}

// Asio's blocking reads wait on their own past a receive timeout, so the limit is kept by polling.
std::optional<std::string> Client::read_until_closed(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // Bytes that an earlier read_response took in beyond its own message come first, so nothing is
  // lost between the two calls.
  std::string data(static_cast<const char *>(buffer_.data().data()), buffer_.size());
  buffer_.consume(buffer_.size());
  char chunk[65536];
  while (true) {
    // The remaining time is worked out anew each round, so a server that sends slowly cannot
    // stretch the total limit.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd readable{socket_.native_handle(), POLLIN, 0};
    if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) <= 0)
      return std::nullopt;
    boost::system::error_code error;
    const std::size_t n = socket_.read_some(asio::buffer(chunk), error);
    data.append(chunk, n);
    // A reset also counts as closed, and what arrived before it is returned.
    if (error == asio::error::eof || error == asio::error::connection_reset)
      return data;
    if (error)
      return std::nullopt;
  }
}

Response request(unsigned short port, const std::string &method, const std::string &target,
                 const std::vector<std::string> &headers, const std::string &body) {
  Client client(port);
  std::string raw = method + " " + target + " HTTP/1.1\r\nHost: kalvor.test\r\n";
  for (const std::string &header : headers)
    raw += header + "\r\n";
  if (!body.empty())
    raw += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  raw += "\r\n" + body;
  client.send(raw);
  auto response = client.read_response(method == "HEAD");
  if (!response)
    throw std::runtime_error("no response to " + method + " " + target);
  return *response;
}

} // namespace kalvor::testing
