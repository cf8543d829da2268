/*
 * Turns a Range header into start and length pairs that lie within the file. parse_byte_ranges()
 * splits the list at commas and hands each part to parse_part(), which passes parts with nothing
 * before the dash to parse_suffix(). One malformed part rejects the whole header, while a part
 * beyond the end only matters if no other part is left.
 */
#include "byte_ranges.hpp"

#include "prefixed_int.hpp"

namespace kalvor {
namespace {

std::string_view trim(std::string_view s) {
  const auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && is_space(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && is_space(s.back()))
    s.remove_suffix(1);
  return s;
}

// The value is meaningful only for the kind range; otherwise it stays at zeros.
struct PartResult {
  enum Kind { range, beyond_end, malformed } kind;
  ByteRange value{};
};

// A suffix range "-N": the last N bytes. Selecting nothing counts as not overlapping.
PartResult parse_suffix(std::string_view end, std::int64_t size) {
  // The number parser accepts a sign, so a second dash as in "--5" has to be caught here.
  if (end.empty() || end[0] == '-')
    return {PartResult::malformed};
  const IntParse n = parse_decimal_int(end);
  if (n.error != IntError::none || n.value < 0)
    return {PartResult::malformed};
  // A suffix longer than the file means the whole file: "-30" of 10 bytes gives start 0, length
  // 10.
  const std::int64_t length = n.value > size ? size : n.value;
  if (length == 0) // nothing to select: a zero suffix, or an empty file
    return {PartResult::beyond_end};
  return {PartResult::range, {size - length, length}};
}

PartResult parse_part(std::string_view part, std::int64_t size) {
  const std::size_t dash = part.find('-');
  if (dash == std::string_view::npos)
    return {PartResult::malformed};
  const std::string_view first = trim(part.substr(0, dash));
  const std::string_view last = trim(part.substr(dash + 1));
  if (first.empty())
    return parse_suffix(last, size);
  const IntParse start = parse_decimal_int(first);
  if (start.error != IntError::none || start.value < 0)
    return {PartResult::malformed};
  // Decided before the end is looked at, so for 10 bytes "10-5" counts as beyond the end, not as
  // malformed.
  if (start.value >= size)
    return {PartResult::beyond_end};
  if (last.empty())
    return {PartResult::range, {start.value, size - start.value}};
  const IntParse end = parse_decimal_int(last);
  if (end.error != IntError::none || start.value > end.value)
    return {PartResult::malformed};
  // The last position is inclusive and is clamped before 1 is added, so a huge end cannot
  // overflow: "5-100" of 10 bytes ends at 9 and has length 5.
  const std::int64_t clamped_end = end.value >= size ? size - 1 : end.value;
  return {PartResult::range, {start.value, clamped_end - start.value + 1}};
}

} // namespace

// The end is inclusive, so the length must be at least 1, which the parser ensures for its ranges.
std::string ByteRange::content_range(std::int64_t size) const {
  return "bytes " + std::to_string(start) + "-" + std::to_string(start + length - 1) + "/" +
         std::to_string(size);
}

ParsedRanges parse_byte_ranges(std::string_view header, std::int64_t size) {
  std::vector<ByteRange> ranges;
  if (header.empty())
    return ranges;
  constexpr std::string_view unit = "bytes=";
  if (!header.starts_with(unit))
    return RangeError::malformed;
  std::string_view rest = header.substr(unit.size());
  bool some_beyond_end = false;
  while (true) {
    const std::size_t comma = rest.find(',');
    const std::string_view part = trim(rest.substr(0, comma));
    // Empty list items are skipped, as in "1-2, ,4-5".
    if (!part.empty()) {
      const PartResult result = parse_part(part, size);
      if (result.kind == PartResult::malformed)
        return RangeError::malformed;
      if (result.kind == PartResult::beyond_end)
        some_beyond_end = true;
      else
        ranges.push_back(result.value);
    }
    if (comma == std::string_view::npos)
      break;
    rest.remove_prefix(comma + 1);
  }
  // The flag tells a header whose ranges all missed from one that named none, such as "bytes=",
  // which gives an empty list.
  if (some_beyond_end && ranges.empty())
    return RangeError::no_overlap;
  return ranges;
}

std::string_view range_error_text(RangeError error) {
  return error == RangeError::no_overlap ? "invalid range: failed to overlap" : "invalid range";
}

// Overlapping bytes count once for each range, so the sum can exceed the file size.
std::int64_t total_length(const std::vector<ByteRange> &ranges) {
  std::int64_t total = 0;
  for (const ByteRange &range : ranges)
    total += range.length;
  return total;
}

} // namespace kalvor
