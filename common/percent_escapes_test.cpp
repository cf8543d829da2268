/*
 * Runs one table of inputs through the three decoders, so that their differences show side by
 * side, then checks the encoder and decodes its output back to the original text.
 */
#include "common/percent_escapes.hpp"

#include "common/ascii.hpp"

#include <gtest/gtest.h>

namespace kalvor::common {
namespace {

// One input and what each decoder makes of it; nullopt in the last field means that strict
// decoding refuses the text.
struct Case {
  std::string_view text;
  std::string_view percent; // percent_decoded
  std::string_view query;   // query_component_decoded
  std::optional<std::string_view> strict;
};

// In "%+1" the plus is no hex digit, so the percent sign is kept and the plus is then read on its
// own: the query rule turns it into a space. In "a+b%2B" the escaped plus survives that same rule.
const Case cases[] = {
    {"", "", "", ""},
    {"plain", "plain", "plain", "plain"},
    {"/a%2Fb%20c", "/a/b c", "/a/b c", "/a/b c"},
    {"%d1%88%D0%B0", "\xd1\x88\xd0\xb0", "\xd1\x88\xd0\xb0", "\xd1\x88\xd0\xb0"},
    {"a+b%2B", "a+b+", "a b+", "a+b+"},
    {"%2520", "%20", "%20", "%20"}, // decoded once only
    {"%00", std::string_view("\0", 1), std::string_view("\0", 1), std::string_view("\0", 1)},
    // Truncated and malformed escapes: kept as they are, or refused when decoding strictly.
    {"%", "%", "%", std::nullopt},
    {"%4", "%4", "%4", std::nullopt},
    {"/a%2", "/a%2", "/a%2", std::nullopt},
    {"%zz", "%zz", "%zz", std::nullopt},
    {"%4g%41", "%4gA", "%4gA", std::nullopt},
    {"%+1", "%+1", "% 1", std::nullopt},
    {"100%", "100%", "100%", std::nullopt},
    {"\xFF%41",
     "\xFF"
     "A",
     "\xFF"
     "A",
     "\xFF"
     "A"},
};

TEST(PercentDecoding, EachRuleOverTheSameInputs) {
  for (const Case &c : cases) {
    EXPECT_EQ(percent_decoded(c.text), c.percent) << c.text;
    EXPECT_EQ(query_component_decoded(c.text), c.query) << c.text;
    // An empty optional equals only another empty one, so a refusal cannot pass for an empty
    // result.
    EXPECT_EQ(strictly_percent_decoded(c.text), c.strict) << c.text;
  }
}

TEST(PercentEncoding, EscapesWhatTheCallerRefusesInUpperCase) {
  struct Encoding {
    std::string_view text;
    std::string_view encoded;
  };
  const Encoding encodings[] = {
      {"", ""},
      {"abc09", "abc09"},
      {"a b%+", "a%20b%25%2B"},
      {"\xd1\x88", "%D1%88"},
      {std::string_view("\0\xff", 2), "%00%FF"},
  };
  for (const Encoding &e : encodings) {
    EXPECT_EQ(percent_encoded(e.text, is_ascii_alphanumeric), e.encoded) << e.text;
    // Every percent sign in the input is itself escaped here, so strict decoding must restore the
    // exact bytes, NUL included.
    EXPECT_EQ(strictly_percent_decoded(e.encoded), e.text) << e.encoded;
  }
}

} // namespace
} // namespace kalvor::common
