// The yield analysis: its lines, the series and its average, and that it is the live
// generator's rules on a private timeline.
#include <gtest/gtest.h>

#include "core/Analyse.h"
#include "core/Capture.h"
#include "core/DataManager.h"
#include "core/FateTestSupport.h"
#include "support/ScriptedRandom.h"
#include "support/TestWorld.h"

namespace mirelux {
namespace {

// The summary line opens with 66 equals signs, so the expected texts below build on this constant.
const std::string SUMMARY_RULE(66, '=');

// A game world whose random draws come from a script and whose clock stands at 1000, so a test can
// predict each printed line. The order of the members matters: the initializer of world takes the
// address of random, and r and analyse are references taken from world, so each must be built
// after the one it depends on.
struct ScriptedAnalyse {
  test::ScriptedRandom random;
  test::TestWorld world{[this] {
    test::TestWorld::Options o;
    o.random = &random;
    o.clock = 1000;
    return o;
  }()};
  Registry& r = world.registry();
  Analyse& analyse = *r.analyse;

  // One run in which place 1 gets one stay of the pet holding `ballot` (out of `ballots`)
  // and every other wait reaches past the food.
  void scriptOneStay(std::int64_t ballot) {
    // Seven units and seven integers are queued, and only the second integer varies. They go
    // behind whatever is queued already, so a series is scripted by one call per run, in the order
    // of the runs.
    for (double u : {0.0, 0.125, 0.999, 0.999, 0.999, 0.999, 0.999}) random.units.push_back(u);
    for (std::int64_t i :
         {std::int64_t{1}, ballot, std::int64_t{9}, std::int64_t{9}, std::int64_t{9}, std::int64_t{9}, std::int64_t{9}})
      random.ints.push_back(i);
  }
  void scriptNoStay() {
    // A run without a stay uses five pairs of draws, two fewer than a run with one stay.
    for (int k = 0; k < 5; ++k) {
      random.units.push_back(0.999);
      random.ints.push_back(9);
    }
  }
  // Counts back from the end of the console, so n must not exceed the number of lines printed so
  // far; a larger n would step in front of the first line.
  std::vector<std::string> lastLines(std::size_t n) const {
    const auto& l = world.console.lines;
    return std::vector<std::string>(l.end() - static_cast<std::ptrdiff_t>(n), l.end());
  }
};

TEST(AnalyseRun, PrintsPetsGiftsKindsIncomeAndProfit) {
  ScriptedAnalyse a;
  // Food 1 lasts 7200 s and costs 30; pets 1 (a cat), 17 (a dog) and 22 (the sheep).
  a.r.tables = test::smallTables({{1, 7200, 30}}, {{1, 1, 2, 2}, {17, 3, 1, 1}, {22, 5, 1, 1}},
                                 {{1, {{1, 1}, {17, 1}, {22, 1}}}});
  a.r.tables.PetsTable[1].petName = "Mango";
  a.r.tables.GiftsTable[1].giftNameText = "Feather";
  // Just three pets are put in the list, yet the summary still shows 16, 5 and 1 as the totals per
  // kind: those totals do not follow the length of PETS.
  a.analyse.PETS = {{1, false}, {17, false}, {22, false}};
  a.scriptOneStay(1);
  // Ballot 1 falls to pet 1, which leaves gift 1 twice. That earns 2, and after the food's price
  // of 30 the returned profit is -28. The last argument only shows up as the run number in the
  // summary line.
  EXPECT_EQ(a.analyse.createFate(1, 1000, 7), 2 - 30);
  EXPECT_EQ(a.lastLines(3), (std::vector<std::string>{
                                "宠物 >> Mango(1) ",
                                "礼物 >> Featherx2 ",
                                SUMMARY_RULE + " >> 第7次: 猫(1/16) 狗(0/5) 羊(0/1) 收入(2) 利润(-28)",
                            }));
  // The single stay leaves two entries in the timeline of place 1. The next check proves that the
  // script was used up: a generator that drew fewer units would leave some behind and upset the
  // run scripted after it.
  EXPECT_EQ(a.analyse.AGM.fate.place(1).size(), 2u);
  EXPECT_TRUE(a.random.units.empty());
}

TEST(AnalyseRun, NoStaysGivesEmptyLinesAndMinusThePrice) {
  ScriptedAnalyse a;
  a.r.tables = test::smallTables({{1, 7200, 30}}, {{1, 1, 2, 2}}, {{1, {{1, 1}}}});
  a.scriptNoStay();
  // With no income the profit is 0 - 30. The pet and gift lines are printed all the same, ending
  // in the space after their label, so a run takes three lines whatever happens in it.
  EXPECT_EQ(a.analyse.createFate(1, 1000, 1), -30);
  EXPECT_EQ(a.lastLines(3),
            (std::vector<std::string>{"宠物 >> ", "礼物 >> ",
                                      SUMMARY_RULE + " >> 第1次: 猫(0/16) 狗(0/5) 羊(0/1) 收入(0) 利润(-30)"}));
}

TEST(AnalyseRun, GiftCountZeroIsListedAndEarnsNothing) {
  ScriptedAnalyse a;
  a.r.tables = test::smallTables({{1, 7200, 0}}, {{2, 4, 0, 0}}, {{1, {{2, 1}}}});
  // Pet 2 leaves gift 4 zero times. A free food keeps the price out of the sum, so the result of 0
  // shows that the gift added nothing.
  a.scriptOneStay(1);
  EXPECT_EQ(a.analyse.createFate(1, 1000, 1), 0);
  // Of the last two lines the first is the gift line, because the summary comes last.
  EXPECT_EQ(a.lastLines(2)[0], "礼物 >> gift4x0 ");
}

// Run 1 earns exactly 50 (left out), run 2 earns 49, run 3 nothing: the average is 24.5.
TEST(AnalyseSeries, AverageLeavesOutRunsEarningFiftyOrMore) {
  ScriptedAnalyse a;
  a.r.tables = test::smallTables({{1, 7200, 0}}, {{1, 50, 1, 1}, {2, 49, 1, 1}}, {{1, {{1, 1}, {2, 1}}}});
  // One queue of draws feeds the whole series, so the scripts stand in the order of the runs:
  // ballot 1 brings pet 1 with a gift worth 50, ballot 2 brings pet 2 with a gift worth 49.
  a.scriptOneStay(1);
  a.scriptOneStay(2);
  a.scriptNoStay();
  const SeriesYield s = a.analyse.create100Fate(1, 3);
  ASSERT_EQ(s.runs.size(), 3u);
  EXPECT_EQ(s.runs[0].profit, 50);
  EXPECT_FALSE(s.runs[0].counted);
  EXPECT_TRUE(s.runs[1].counted);
  EXPECT_EQ(s.countedRuns, 2);
  // Holds the profits of the counted runs alone: 49 + 0, which over two runs gives the printed
  // 24.5.
  EXPECT_EQ(a.analyse.INCOMINGSUM, 49);
  EXPECT_DOUBLE_EQ(s.meanOfAll, 33.0) << "(50 + 49 + 0) / 3";
  // The average's own line, then the line that says what it counts and gives the mean of all.
  EXPECT_EQ(a.lastLines(2), (std::vector<std::string>{
                                "结算 >> 平均收益(24.5)",
                                "the average above counts 2 of the 3 runs (a profit under 50); the mean profit of all "
                                "3 runs is 33"}));
  // The heading says 100 even though this series has three runs, and the tabs around the food id
  // belong to the text.
  const std::vector<std::string> banner = {std::string(25, '='), "    CREATING 100 FATE", std::string(25, '='),
                                           "Analyse>>>>>>>>>create100Fate(\t1\t)"};
  EXPECT_EQ(std::vector<std::string>(a.world.console.lines.begin(), a.world.console.lines.begin() + 4), banner);
}

// With no run under 50 there is nothing to divide by, so the average is shown as 0. The explaining
// line says so and switches to the singular for one run.
TEST(AnalyseSeries, NoCountedRunAveragesZero) {
  ScriptedAnalyse a;
  a.r.tables = test::smallTables({{1, 7200, 0}}, {{1, 50, 1, 1}}, {{1, {{1, 1}}}});
  a.scriptOneStay(1);
  a.analyse.create100Fate(1, 1);
  EXPECT_EQ(a.lastLines(2), (std::vector<std::string>{"结算 >> 平均收益(0)",
                                                      "the average above counts 0 of the 1 run (a profit under 50) "
                                                      "and shows 0; the mean profit of the 1 run is 50"}));
}

TEST(AnalyseSeries, UnknownFoodRunsNothing) {
  test::TestWorld world;
  const SeriesYield s = world.registry().analyse->create100Fate(99);
  EXPECT_TRUE(s.runs.empty());
  EXPECT_TRUE(world.console.contains("food 99 is not in res/SystemData/ThingsTable.json"));
}

TEST(AnalyseSeries, KindsSeenNeverDecreaseAndLeaveTheGameAlone) {
  for (std::int64_t food = 1; food <= 4; ++food) {
    test::TestWorld::Options o;
    o.seed = static_cast<std::uint64_t>(food) * 31;
    test::TestWorld world(o);
    Registry& r = world.registry();
    // Without a second argument the series is 100 runs long.
    const SeriesYield s = r.analyse->create100Fate(food);
    ASSERT_EQ(s.runs.size(), 100u);
    for (std::size_t k = 1; k < s.runs.size(); ++k) {
      // The kinds seen carry over from one run to the next within a series, so each count may stay
      // level or rise against the run before.
      EXPECT_GE(s.runs[k].kinds.cats, s.runs[k - 1].kinds.cats);
      EXPECT_GE(s.runs[k].kinds.dogs, s.runs[k - 1].kinds.dogs);
      EXPECT_GE(s.runs[k].kinds.sheep, s.runs[k - 1].kinds.sheep);
    }
    EXPECT_LE(s.runs.back().kinds.cats, 16);
    EXPECT_LE(s.runs.back().kinds.dogs, 5);
    EXPECT_LE(s.runs.back().kinds.sheep, 1);
    // Every run: 3 lines; plus the banner of 4 lines, the average and what it counts.
    EXPECT_EQ(world.console.lines.size(), 4u + 3u * 100u + 2u);
    // The live timeline is still empty, no event has been queued and nothing has been saved, which
    // is how the test knows that the series worked on its own state.
    EXPECT_EQ(*r.GM.fate, Fate{});
    EXPECT_TRUE(r.dataManager->SyncData().empty());
    EXPECT_EQ(r.dataManager->saveCount(), 0);
  }
}

// The analysis is the live generator's rules on another timeline: the same draws give
// the same timeline.
TEST(AnalyseTwin, SameDrawsGiveTheSameTimelineAsTheLiveGenerator) {
  for (std::uint64_t seed = 1; seed <= 50; ++seed) {
    test::TestWorld::Options o;
    o.seed = seed;
    test::TestWorld live(o);
    // The food cycles through 1 to 4 with the seed: seed 1 takes food 2, seed 3 food 4 and seed 4
    // food 1. The twin below must get the same food, clock and seed, or its draws would mean
    // something else.
    live.registry().capture->createFate(static_cast<std::int64_t>(seed % 4) + 1, o.clock);
    const Fate made = *live.registry().GM.fate;
    test::TestWorld twin(o);
    twin.registry().analyse->createFate(static_cast<std::int64_t>(seed % 4) + 1, o.clock, 1);
    ASSERT_EQ(twin.registry().analyse->AGM.fate, made) << "seed " << seed;
  }
}

TEST(AnalyseTwin, DrawsThePictureOfEachRunWhileDebugging) {
  test::TestWorld world;
  world.registry().debugSwitch = 1;
  world.registry().analyse->createFate(1, world.clock.now(), 1);
  EXPECT_TRUE(world.console.contains(">>p 5: "));
}

}  // namespace
}  // namespace mirelux
