#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/fields.hpp>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace kalvor::testing {

struct Response {
  unsigned status = 0;
  unsigned version = 0;
  boost::beast::http::fields headers;
  std::string body;

  std::string header(std::string_view name) const;
  bool has(std::string_view name) const { return headers.count(name) > 0; }
};

// A plain TCP client that speaks raw HTTP, so that tests control every byte sent.
class Client {
public:
  explicit Client(unsigned short port, const std::string &host = "127.0.0.1");

  void send(const std::string &bytes);
  // Reads one response; nothing when the connection ends or times out first.
  std::optional<Response> read_response(bool answer_to_head = false);
  // Reads whatever arrives until the server closes the connection; nothing on timeout.
  std::optional<std::string>
  read_until_closed(std::chrono::milliseconds limit = std::chrono::seconds(5));
  boost::asio::ip::tcp::socket &socket() { return socket_; }

private:
  boost::asio::io_context io_;
  boost::asio::ip::tcp::socket socket_;
  boost::beast::flat_buffer buffer_;
};

// One request on a new connection: "GET /x" style, with extra header lines.
Response request(unsigned short port, const std::string &method, const std::string &target,
                 const std::vector<std::string> &headers = {}, const std::string &body = {});

} // namespace kalvor::testing
