/*
 * Checks the short text for gold amounts against a table of amounts and expected strings, and
 * holds each text to seven characters.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "app/kit/GoldText.h"

namespace mirelux {
namespace {

TEST(GoldText, SevenDigitsAsTheyAreThenUnitsRoundedDown) {
  struct Case {
    std::int64_t gold;
    const char* shown;
  };
  // 9,999,999 is the last amount written out in full. After that the tenth is cut, not rounded:
  // 12,399,999 gives 12.3M. A zero tenth is dropped, and from 100 units on there is none, as in
  // 123M. INT64_MIN has no positive counterpart in 64 bits, so simply negating it would overflow.
  for (const Case& c : std::vector<Case>{{0, "0"},
                                         {185, "185"},
                                         {9'999'999, "9999999"},
                                         {10'000'000, "10M"},
                                         {12'399'999, "12.3M"},
                                         {12'000'001, "12M"},
                                         {99'999'999, "99.9M"},
                                         {123'456'789, "123M"},
                                         {999'999'999, "999M"},
                                         {1'000'000'000, "1B"},
                                         {1'250'000'000, "1.2B"},
                                         {9'876'543'210, "9.8B"},
                                         {1'234'567'890'123, "1.2T"},
                                         {INT64_MAX, "9.2Qi"},
                                         {-5, "-5"},
                                         {INT64_MIN, "-9.2Qi"}}) {
    EXPECT_EQ(goldText(c.gold), c.shown) << c.gold;
    EXPECT_LE(goldText(c.gold).size(), 7u) << c.gold;
  }
}

}  // namespace
}  // namespace mirelux
