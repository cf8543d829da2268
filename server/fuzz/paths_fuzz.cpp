// Path cleaning and request target parsing on arbitrary input: cleaning is idempotent, a cleaned
// rooted path stays rooted and holds no "." or ".." elements, and the router never sends a path
// that is not canonical to a handler.
#include "common/percent_escapes.hpp"
#include "paths.hpp"
#include "router.hpp"
#include "url_paths.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  const std::string cleaned = kalvor::clean_path(text);
  if (kalvor::clean_path(cleaned) != cleaned)
    std::abort();
  const std::string canonical = kalvor::canonical_request_path(text);
  if (canonical.empty() || canonical[0] != '/' || canonical.find("//") != std::string::npos ||
      canonical.find("/./") != std::string::npos || canonical.find("/../") != std::string::npos)
    std::abort();
  if (const auto target = kalvor::parse_request_target(text)) {
    const kalvor::Route route = kalvor::route_request(*target);
    if (std::holds_alternative<kalvor::Destination>(route) &&
        kalvor::canonical_request_path(target->path.decoded) != target->path.decoded)
      std::abort();
    if (kalvor::common::strictly_percent_decoded(kalvor::escape_path(target->path.decoded)) !=
        target->path.decoded)
      std::abort();
  }
  return 0;
}
