// Range headers on arbitrary input against files of several sizes: every range that comes back
// lies inside the file and is not empty.
#include "byte_ranges.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string header(reinterpret_cast<const char *>(data), size);
  for (const std::int64_t file_size :
       {std::int64_t{0}, std::int64_t{1}, std::int64_t{10}, std::int64_t{1} << 40}) {
    const kalvor::ParsedRanges parsed = kalvor::parse_byte_ranges(header, file_size);
    if (const auto *ranges = std::get_if<std::vector<kalvor::ByteRange>>(&parsed))
      for (const kalvor::ByteRange &range : *ranges)
        if (range.start < 0 || range.length <= 0 || range.start + range.length > file_size)
          std::abort();
  }
  return 0;
}
