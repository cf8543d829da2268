#include "common/ascii.hpp"

#include <gtest/gtest.h>

#include <clocale>

namespace kalvor::common {
namespace {

TEST(AsciiLower, FoldsOnlyAsciiLetters) {
  struct Case {
    std::string_view text;
    std::string_view lowered;
  };
  const Case cases[] = {
      {"", ""},
      {"Content-Type", "content-type"},
      {"AZaz09@[`{", "azaz09@[`{"},
      // Bytes of UTF-8 letters ("ШрИ") and Latin-1 capitals are left alone.
      {"\xD0\xA8\xD1\x80\xD0\x98", "\xD0\xA8\xD1\x80\xD0\x98"},
      {"\xC0\xDE\xFF", "\xC0\xDE\xFF"},
      {std::string_view("A\0B", 3), std::string_view("a\0b", 3)},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ascii_lower(c.text), c.lowered) << c.text;
}

TEST(AsciiLower, IgnoresTheProcessLocale) {
  // Under a Latin-1 locale std::tolower maps 0xC0 to 0xE0; protocol words must not change.
  if (!std::setlocale(LC_CTYPE, "en_US.ISO-8859-1"))
    GTEST_SKIP() << "the en_US.ISO-8859-1 locale is not installed";
  EXPECT_EQ(ascii_lower("\xC0X"), "\xC0x");
  EXPECT_FALSE(equals_ignoring_case("\xC0", "\xE0"));
  std::setlocale(LC_CTYPE, "C");
}

TEST(AsciiAlphanumeric, AcceptsOnlyAsciiLettersAndDigits) {
  for (const char c : std::string_view("09AZaz"))
    EXPECT_TRUE(is_ascii_alphanumeric(static_cast<unsigned char>(c))) << c;
  // The neighbours of each range, and bytes that a Latin-1 locale would call letters.
  for (const char c : std::string_view("/:@[`{\0\xC0\xE9\xFF", 10))
    EXPECT_FALSE(is_ascii_alphanumeric(static_cast<unsigned char>(c)))
        << static_cast<int>(static_cast<unsigned char>(c));
}

TEST(IgnoringCase, ComparesWholeTextsAndPrefixes) {
  struct Case {
    std::string_view a;
    std::string_view b;
    bool equal;
    bool starts_with;
  };
  const Case cases[] = {
      {"chunked", "CHUNKED", true, true},
      {"", "", true, true},
      {"HTTP://host", "http://", false, true},
      {"http", "http://", false, false},
      {"chunked ", "chunked", false, true},
      {"\xC0", "\xE0", false, false}, // not letters in ASCII
      {"gzip", "chunked", false, false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(equals_ignoring_case(c.a, c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(starts_with_ignoring_case(c.a, c.b), c.starts_with) << c.a << " / " << c.b;
  }
}

} // namespace
} // namespace kalvor::common
