#pragma once

#include <boost/asio/ip/tcp.hpp>

#include <cstddef>
#include <ctime>
#include <optional>
#include <string_view>

namespace kalvor {
class ContentTypes;
}

// The few facilities that differ between operating systems. Everything else in the server is
// portable; a port to another system supplies its own implementation of these functions.
namespace kalvor::platform {

// The current local date and time.
std::tm local_time_now();

// The current date and time in UTC.
std::tm utc_time_now();

// Writes bytes to standard error in one call, so that concurrent lines never interleave.
void write_to_standard_error(const char *data, std::size_t size);

// Raises the limit on open descriptors as far as the system allows, so that many idle
// connections can be held at once.
void raise_open_file_limit();

// Lets a restarted server bind its port while connections of the old one linger, without ever
// letting a second server share the port.
void allow_port_rebinding(boost::asio::ip::tcp::acceptor &acceptor,
                          boost::system::error_code &error);

// Adds the content types the host system registers for file extensions.
void add_system_content_types(ContentTypes &types);

// A copy of some bytes in a file the system keeps in memory. Sockets are sent its bytes the way
// files on disk are sent: by the system alone, without copying them through the program.
class SendableCopy {
public:
  enum class Progress { done, would_block, failed };

  // Nothing when the system offers no such file.
  static std::optional<SendableCopy> make(std::string_view bytes);

  SendableCopy(SendableCopy &&other) noexcept;
  SendableCopy &operator=(SendableCopy &&) = delete;
  ~SendableCopy();

  // Sends what is left of a head and then the copy's bytes from offset to end to a non-blocking
  // socket, as far as the socket takes them now; consumes the head and advances the offset.
  Progress send_to(int socket, std::string_view &head, std::size_t &offset, std::size_t end) const;

private:
  explicit SendableCopy(int file) : file_(file) {}

  int file_;
};

} // namespace kalvor::platform
