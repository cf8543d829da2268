/*
 * Checks which Transfer-Encoding values are accepted, with the header absent, given once or
 * repeated.
 */
#include "transfer_coding.hpp"

#include <gtest/gtest.h>

namespace kalvor {
namespace {

// Adds one header per value, so a repeated header and a comma-separated list are separate cases.
// No values means no such header, unlike one empty value, which is refused.
HeaderList with_codings(const std::vector<std::string> &values) {
  HeaderList headers;
  headers.add("Host", "x");
  for (const std::string &value : values)
    headers.add("Transfer-Encoding", value);
  return headers;
}

TEST(TransferCoding, OnlyASingleChunkedCodingFramesABody) {
  const std::vector<std::pair<std::vector<std::string>, bool>> cases = {
      {{}, true},
      {{"chunked"}, true},
      {{"CHUNKED"}, true},
      {{"xchunked"}, false},
      {{"chunked, gzip"}, false},
      {{"gzip, chunked"}, false},
      {{"chunked, chunked"}, false},
      {{"identity"}, false},
      {{""}, false},
      {{"gzip", "chunked"}, false},
      {{"chunked", "chunked"}, false},
  };
  for (const auto &[values, supported] : cases) {
    // Brackets keep the values apart in a failure message: [gzip][chunked] is two headers.
    std::string shown;
    for (const std::string &value : values)
      shown += "[" + value + "]";
    EXPECT_EQ(has_supported_transfer_coding(with_codings(values)), supported) << shown;
  }
}

} // namespace
} // namespace kalvor
