#include "platform.hpp"

#include "content_types.hpp"

#include <sys/resource.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#ifdef __linux__
#include <sys/mman.h>
#include <sys/sendfile.h>
#endif

#include <array>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

namespace kalvor::platform {

std::tm local_time_now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

std::tm utc_time_now() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  return utc;
}

void write_to_standard_error(const char *data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(STDERR_FILENO, data, size);
    if (written < 0) {
      if (errno == EINTR)
        continue;
      return; // nowhere left to report a failing standard error
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

void raise_open_file_limit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max)
    return;
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
}

void allow_port_rebinding(boost::asio::ip::tcp::acceptor &acceptor,
                          boost::system::error_code &error) {
  acceptor.set_option(boost::asio::socket_base::reuse_address(true), error);
}

namespace {

std::optional<std::string> read_file(const char *path) {
  std::ifstream file(path, std::ios::binary);
  if (!file)
    return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

} // namespace

// The shared MIME database is preferred; only without it are the older mime.types files read.
void add_system_content_types(ContentTypes &types) {
  for (const char *path : {"/usr/local/share/mime/globs2", "/usr/share/mime/globs2"}) {
    if (const auto globs = read_file(path)) {
      types.add_mime_globs(*globs);
      return;
    }
  }
  for (const char *path : {"/etc/mime.types", "/etc/apache2/mime.types", "/etc/apache/mime.types",
                           "/etc/httpd/conf/mime.types"}) {
    if (const auto text = read_file(path))
      types.add_mime_types_file(*text);
  }
}

SendableCopy::SendableCopy(SendableCopy &&other) noexcept : file_(std::exchange(other.file_, -1)) {}

SendableCopy::~SendableCopy() {
  if (file_ >= 0)
    close(file_);
}

#ifdef __linux__

std::optional<SendableCopy> SendableCopy::make(std::string_view bytes) {
  // sendfile, unlike send, cannot be told not to signal a write to a connection the client
  // has closed, and that signal would end the program.
  std::signal(SIGPIPE, SIG_IGN);
  const int file = memfd_create("kalvor-file", MFD_CLOEXEC);
  if (file < 0)
    return std::nullopt;
  SendableCopy copy(file);
  while (!bytes.empty()) {
    const ssize_t written = ::write(file, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      return std::nullopt;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return copy;
}

namespace {

// A result of send or sendfile as progress: nothing when bytes went out and sending goes on.
std::optional<SendableCopy::Progress> progress_after(ssize_t sent) {
  if (sent > 0 || (sent < 0 && errno == EINTR))
    return std::nullopt;
  if (sent < 0 && errno == EAGAIN)
    return SendableCopy::Progress::would_block;
  return SendableCopy::Progress::failed;
}

} // namespace

SendableCopy::Progress SendableCopy::send_to(int socket, std::string_view &head,
                                             std::size_t &offset, std::size_t end) const {
  while (!head.empty()) {
    // The head waits for the body so that both leave in the same packets.
    const ssize_t sent = ::send(socket, head.data(), head.size(), MSG_MORE | MSG_NOSIGNAL);
    if (const auto stop = progress_after(sent))
      return *stop;
    if (sent > 0)
      head.remove_prefix(static_cast<std::size_t>(sent));
  }
  while (offset < end) {
    auto position = static_cast<off_t>(offset);
    const ssize_t sent = sendfile(socket, file_, &position, end - offset);
    if (const auto stop = progress_after(sent))
      return *stop;
    offset = static_cast<std::size_t>(position);
  }
  return Progress::done;
}

#else

std::optional<SendableCopy> SendableCopy::make(std::string_view) { return std::nullopt; }

SendableCopy::Progress SendableCopy::send_to(int, std::string_view &, std::size_t &,
                                             std::size_t) const {
  return Progress::failed;
}

#endif

} // namespace kalvor::platform
