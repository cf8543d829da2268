#include "platform.hpp"

#include "content_types.hpp"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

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

} // namespace kalvor::platform
