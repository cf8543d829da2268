/*
 * Checks lookup by address with a held file, a file below the size limit and a large one that was
 * not passed in.
 */
#include "sendable_files.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kalvor {
namespace {

TEST(SendableFiles, FindsBytesWithinALargeFileOnly) {
  // 102400 bytes, above the minimum of 65536 for holding a copy.
  const std::string large(100 * 1024, 'x');
  const std::string small = "small";
  const std::string unheld(100 * 1024, 'y');
  const EmbeddedFile files[] = {{"large", large}, {"small", small}};
  const SendableFiles sendable(files);
  const std::string_view whole = large;

  const auto range = sendable.find(whole.substr(1000, 50));
  ASSERT_TRUE(range);
  EXPECT_EQ(range->offset, 1000u);
  EXPECT_TRUE(sendable.find(whole));
  EXPECT_FALSE(sendable.find(unheld));
  EXPECT_FALSE(sendable.find(small));
}

} // namespace
} // namespace kalvor
