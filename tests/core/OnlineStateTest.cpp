/*
 * Pins the one-line text that OnlineState::describe builds from a copy's gold, number of pets and
 * last played time, measured against a fixed NOW.
 */
#include "core/OnlineState.h"

#include <gtest/gtest.h>

namespace mirelux {
namespace {

TEST(OnlineState, ACopyIsDescribedByItsGoldPetsAndWhenItWasPlayed) {
  constexpr std::int64_t NOW = 1'800'000'000;
  struct Case {
    std::int64_t gold;
    int pets;
    std::int64_t lastPlayed;
    const char* shown;
  };
  // Ages round down to whole units, so 7205 seconds read as 2 hours; under a minute is "just now",
  // and a zero time means never played.
  for (const Case& c :
       {Case{1240, 14, NOW - 2 * 3600 - 5, "1,240 gold, 14 pets, 2 hours ago"},
        Case{0, 1, NOW - 30, "0 gold, 1 pet, just now"}, Case{999, 0, NOW - 60, "999 gold, 0 pets, 1 minute ago"},
        Case{1234567, 2, NOW - 3 * 86400, "1,234,567 gold, 2 pets, 3 days ago"},
        Case{100000, 3, 0, "100,000 gold, 3 pets, never played"}}) {
    OnlineState::Copy copy;
    copy.state.GoldCount = c.gold;
    for (int k = 0; k < c.pets; ++k) copy.state.PetsData.push_back(PetBookEntry{k + 1, 2});
    copy.lastPlayed = c.lastPlayed;
    EXPECT_EQ(OnlineState::describe(copy, NOW), c.shown);
  }
}

}  // namespace
}  // namespace mirelux
