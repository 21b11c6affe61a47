// The random draws of the generator: waiting and staying times, the pets' vote and the gift.
#include <gtest/gtest.h>

#include <map>

#include "core/Capture.h"
#include "core/FateTestSupport.h"
#include "support/ScriptedRandom.h"
#include "support/TestWorld.h"

namespace mirelux {
namespace {

using test::stayAt;

struct VoteWorld {
  explicit VoteWorld(RandomSource* random = nullptr)
      : world([random] {
          test::TestWorld::Options o;
          o.random = random;
          return o;
        }()) {
    // Food 1: pets 1, 2, 3, 4 cast 2, 0, 3 and 1 ballots. Pet 2 draws a count 1..5, pet 3
    // has min = max, pet 4 has min above max.
    r.tables = test::smallTables({{1, 7200, 10}}, {{1, 1, 1, 3}, {2, 2, 1, 5}, {3, 3, 4, 4}, {4, 4, 6, 2}},
                                 {{1, {{1, 2}, {2, 0}, {3, 3}, {4, 1}}}});
  }
  test::TestWorld world;
  Registry& r = world.registry();
};

TEST(Draws, WaitingAndStayingTimes) {
  struct Case {
    double u;
    std::int64_t j;
    std::int64_t wait;
  };
  const std::vector<Case> waits = {
      {0.0, 1, 5}, {0.0, 9, 45}, {0.5, 1, 3605}, {0.0078125, 4, 77}, {0.9999999999, 9, 7245}};
  for (const Case& c : waits) {
    test::ScriptedRandom random;
    VoteWorld w(&random);
    random.units = {c.u};
    random.ints = {c.j};
    EXPECT_EQ(w.r.capture->getWaitingTime(), c.wait) << c.u << " " << c.j;
  }
  const std::vector<std::pair<double, std::int64_t>> stays = {{0.0, 0}, {1e-9, 1}, {0.5, 3600}, {0.9999999999, 7200}};
  for (auto [u, stay] : stays) {
    test::ScriptedRandom random;
    VoteWorld w(&random);
    random.units = {u};
    EXPECT_EQ(w.r.capture->getStayingTime(), stay) << u;
  }
}

TEST(Draws, RangesHoldOverManySeededDraws) {
  VoteWorld w;
  for (int i = 0; i < 20000; ++i) {
    const auto wait = w.r.capture->getWaitingTime();
    ASSERT_GE(wait, 5);
    ASSERT_LE(wait, 7245);
    const auto stay = w.r.capture->getStayingTime();
    ASSERT_GE(stay, 0);
    ASSERT_LE(stay, 7200);
    const auto n = w.r.capture->getRndIntNum(3);
    ASSERT_GE(n, 1);
    ASSERT_LE(n, 3);
    const auto k = w.r.capture->getRndIntNumInRange(-2, 2);
    ASSERT_GE(k, -2);
    ASSERT_LE(k, 2);
  }
}

// Ballots are numbered in ascending pet id: pet 1 holds 1-2, pet 3 holds 3-5, pet 4 holds 6.
TEST(Vote, BallotNumbersBelongToPetsInAscendingOrder) {
  const std::vector<std::pair<std::int64_t, std::int64_t>> cases = {{1, 1}, {2, 1}, {3, 3}, {5, 3}, {6, 4}};
  for (auto [ballot, pet] : cases) {
    test::ScriptedRandom random;
    VoteWorld w(&random);
    random.units = {0.25};
    random.ints = {ballot};
    const PetVote v = w.r.capture->petVoteForPosition(1, 1000);
    EXPECT_EQ(v.petId, pet) << ballot;
    EXPECT_EQ(v.over, 1000 + 1800);
  }
}

TEST(Vote, BusyPetsCastNoBallotEvenWhenTheyOnlyTouchTheStay) {
  test::ScriptedRandom random;
  VoteWorld w(&random);
  // Pet 1 leaves place 2 at 1000, when the new stay begins; pet 3 arrives on place 5 at
  // 2800, when the new stay ends. Only pet 4 is left, with one ballot.
  w.r.GM.fate->place(2) = {stayAt(500, 1000, 1)};
  w.r.GM.fate->place(5) = {stayAt(2800, 4000, 3)};
  random.units = {0.25};
  random.ints = {1};
  EXPECT_EQ(w.r.capture->petVoteForPosition(1, 1000).petId, 4);
}

TEST(Vote, NoBallotGivesNoPetAndDrawsNoBallot) {
  test::ScriptedRandom random;
  VoteWorld w(&random);
  w.r.GM.fate->place(1) = {stayAt(0, 5000, 1)};
  w.r.GM.fate->place(2) = {stayAt(0, 5000, 3)};
  w.r.GM.fate->place(3) = {stayAt(0, 5000, 4)};
  random.units = {0.25};
  const PetVote v = w.r.capture->petVoteForPosition(1, 1000);
  EXPECT_EQ(v.petId, 0);
  EXPECT_TRUE(random.ints.empty());
  // A food without an attraction row is a vote without ballots too.
  random.units = {0.25};
  EXPECT_EQ(w.r.capture->petVoteForPosition(42, 1000).petId, 0);
}

TEST(Vote, ChancesFollowTheWeightsAndAZeroWeightNeverWins) {
  VoteWorld w;
  std::map<std::int64_t, int> wins;
  const int votes = 60000;
  for (int i = 0; i < votes; ++i) ++wins[w.r.capture->petVoteForPosition(1, 1000).petId];
  EXPECT_EQ(wins.count(2), 0u) << "pet 2 has weight 0 for this food";
  EXPECT_EQ(wins.count(0), 0u);
  EXPECT_NEAR(wins[1] / double(votes), 2.0 / 6, 0.01);
  EXPECT_NEAR(wins[3] / double(votes), 3.0 / 6, 0.01);
  EXPECT_NEAR(wins[4] / double(votes), 1.0 / 6, 0.01);
}

TEST(Vote, ASingleEligiblePetWinsWhateverTheBallot) {
  VoteWorld w;
  w.r.GM.fate->place(1) = {stayAt(0, 100000, 1)};
  w.r.GM.fate->place(2) = {stayAt(0, 100000, 4)};
  for (int i = 0; i < 500; ++i) ASSERT_EQ(w.r.capture->petVoteForPosition(1, 1000).petId, 3);
}

TEST(Gift, CountIsDrawnOnlyWhenMinIsBelowMax) {
  struct Case {
    std::int64_t pet;
    std::vector<std::int64_t> script;
    PetGift gift;
  };
  const std::vector<Case> cases = {
      {2, {5}, {2, 5}},                   // min 1 < max 5: drawn
      {1, {1}, {1, 1}}, {3, {}, {3, 4}},  // min = max: no draw
      {4, {}, {4, 6}},                    // min > max: min, no draw
      {77, {}, {0, 0}},                   // not in the pets table
  };
  for (const Case& c : cases) {
    test::ScriptedRandom random;
    VoteWorld w(&random);
    random.ints.assign(c.script.begin(), c.script.end());
    const PetGift g = w.r.capture->getGiftByPetsid(c.pet);
    EXPECT_EQ(g.giftId, c.gift.giftId) << c.pet;
    EXPECT_EQ(g.giftNum, c.gift.giftNum) << c.pet;
    EXPECT_TRUE(random.ints.empty()) << c.pet;
  }
}

TEST(Gift, SeededCountsStayWithinMinAndMax) {
  VoteWorld w;
  std::map<std::int64_t, int> seen;
  for (int i = 0; i < 5000; ++i) ++seen[w.r.capture->getGiftByPetsid(2).giftNum];
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen.begin()->first, 1);
  EXPECT_EQ(seen.rbegin()->first, 5);
}

}  // namespace
}  // namespace mirelux
