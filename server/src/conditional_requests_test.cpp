/*
 * Checks what If-Match, If-None-Match and If-Range lead to for files that carry no entity tag; an
 * empty string stands for an absent header.
 */
#include "conditional_requests.hpp"

#include <gtest/gtest.h>

namespace kalvor {
namespace {

TEST(Preconditions, OnlyTheWildcardMatchesFilesWithoutTags) {
  using P = Precondition;
  EXPECT_EQ(evaluate_preconditions("GET", "", ""), P::proceed);
  EXPECT_EQ(evaluate_preconditions("GET", "*", ""), P::proceed);
  EXPECT_EQ(evaluate_preconditions("GET", "\"abc\"", ""), P::failed);
  EXPECT_EQ(evaluate_preconditions("GET", "\"abc\", *", ""), P::proceed);
  // The scan gives up at the "g", which opens no tag, so no wildcard is found. The same happens to
  // "garbage, *" below: its "*" is never reached, and If-None-Match then lets the request proceed.
  EXPECT_EQ(evaluate_preconditions("GET", "garbage", ""), P::failed);
  EXPECT_EQ(evaluate_preconditions("GET", "", "*"), P::not_modified);
  EXPECT_EQ(evaluate_preconditions("HEAD", "", "W/\"x\", *"), P::not_modified);
  EXPECT_EQ(evaluate_preconditions("POST", "", "*"), P::failed);
  EXPECT_EQ(evaluate_preconditions("GET", "", "\"abc\""), P::proceed);
  EXPECT_EQ(evaluate_preconditions("GET", "", "garbage, *"), P::proceed);
}

TEST(Preconditions, AnyIfRangeDisablesRangesForGetAndHead) {
  EXPECT_TRUE(if_range_allows_ranges("GET", ""));
  EXPECT_FALSE(if_range_allows_ranges("GET", "\"abc\""));
  EXPECT_FALSE(if_range_allows_ranges("HEAD", "Mon, 02 Jan 2006 15:04:05 GMT"));
  EXPECT_TRUE(if_range_allows_ranges("POST", "\"abc\""));
}

} // namespace
} // namespace kalvor
