#pragma once

#include "header_list.hpp"

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/basic_parser.hpp>
#include <boost/beast/http/error.hpp>

#include <cstring>
#include <string>

namespace kalvor {

// An HTTP/1 message parser that keeps the head in a HeaderList and hands the body out piece by
// piece into a buffer the caller provides, so that bodies of any size stream through.
template <bool isRequest> class MessageParser : public boost::beast::http::basic_parser<isRequest> {
  using error_code = boost::beast::error_code;
  using string_view = boost::beast::string_view;

public:
  MessageParser() { this->body_limit(boost::none); }

  const std::string &method() const { return method_; }
  const std::string &target() const { return target_; }
  unsigned status() const { return status_; }
  const std::string &reason() const { return reason_; }
  unsigned version() const { return version_; }
  const HeaderList &headers() const { return headers_; }

  // Where the next body bytes go; after a read, how many arrived.
  void set_body_buffer(char *data, std::size_t size) {
    body_out_ = data;
    body_space_ = size;
    body_received_ = 0;
  }
  std::size_t body_received() const { return body_received_; }

private:
  void on_request_impl(boost::beast::http::verb, string_view method, string_view target,
                       int version, error_code &) override {
    method_ = std::string(method);
    target_ = std::string(target);
    version_ = static_cast<unsigned>(version);
  }
  void on_response_impl(int status, string_view reason, int version, error_code &) override {
    status_ = static_cast<unsigned>(status);
    reason_ = std::string(reason);
    version_ = static_cast<unsigned>(version);
  }
  void on_field_impl(boost::beast::http::field, string_view name, string_view value,
                     error_code &) override {
    if (!head_complete_) // trailer fields come too late to be forwarded
      headers_.add(name, value);
  }
  void on_header_impl(error_code &) override { head_complete_ = true; }
  void on_body_init_impl(const boost::optional<std::uint64_t> &, error_code &) override {}
  std::size_t on_body_impl(string_view body, error_code &ec) override { return take(body, ec); }
  void on_chunk_header_impl(std::uint64_t, string_view, error_code &) override {}
  std::size_t on_chunk_body_impl(std::uint64_t, string_view body, error_code &ec) override {
    return take(body, ec);
  }
  void on_finish_impl(error_code &) override {}

  std::size_t take(string_view body, error_code &ec) {
    if (body_space_ == 0) {
      ec = boost::beast::http::error::need_buffer;
      return 0;
    }
    const std::size_t n = std::min(body.size(), body_space_);
    std::memcpy(body_out_, body.data(), n);
    body_out_ += n;
    body_space_ -= n;
    body_received_ += n;
    return n;
  }

  std::string method_;
  std::string target_;
  unsigned status_ = 0;
  std::string reason_;
  unsigned version_ = 11;
  HeaderList headers_;
  bool head_complete_ = false;
  char *body_out_ = nullptr;
  std::size_t body_space_ = 0;
  std::size_t body_received_ = 0;
};

using RequestParser = MessageParser<true>;
using ResponseParser = MessageParser<false>;

// Parses what the buffer already holds, as a read would first do, and consumes it. False when
// nothing could be parsed, so that a read has to follow. Heads and small bodies mostly arrive
// whole with an earlier read; parsing them here spares each a trip through the event loop.
template <bool isRequest>
bool parse_buffered(MessageParser<isRequest> &parser, boost::beast::flat_buffer &buffer,
                    boost::beast::error_code &error) {
  error = {};
  if (buffer.size() == 0)
    return false;
  const std::size_t used = parser.put(buffer.data(), error);
  buffer.consume(used);
  if (error == boost::beast::http::error::need_more) {
    error = {};
    return false;
  }
  return used > 0 || error;
}

} // namespace kalvor
