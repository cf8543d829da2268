#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kalvor {

struct ByteRange {
  std::int64_t start = 0;
  std::int64_t length = 0;

  // The Content-Range value of this range within a file of the given size.
  std::string content_range(std::int64_t size) const;
  friend bool operator==(const ByteRange &, const ByteRange &) = default;
};

enum class RangeError {
  malformed,  // "invalid range"
  no_overlap, // "invalid range: failed to overlap"
};

using ParsedRanges = std::variant<std::vector<ByteRange>, RangeError>;

// Reads a Range header value ("bytes=0-99,200-,-50") against a file of the given size. Ranges are
// kept in the order given and are not merged. Ranges that start beyond the end are dropped; if
// that leaves none, the answer is no_overlap. An empty header value gives no ranges.
ParsedRanges parse_byte_ranges(std::string_view header, std::int64_t size);

std::string_view range_error_text(RangeError error);

std::int64_t total_length(const std::vector<ByteRange> &ranges);

} // namespace kalvor
