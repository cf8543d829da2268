#pragma once
// A long text built from many pieces. A string grown piece by piece copies itself as it grows and
// holds up to three times the text at once; pieces gathered in chunks of one size and copied once
// into a string of the final size hold the text and one chunk.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kalvor::backend {

class TextChunks {
public:
  void append(std::string_view piece);
  // The whole text; each chunk is freed as soon as it is copied.
  std::string join() &&;

private:
  static constexpr std::size_t chunk_bytes = 1u << 20;
  std::vector<std::string> chunks_;
  std::size_t size_ = 0;
};

} // namespace kalvor::backend
