// Point queries on the timeline and the text picture.
#include <gtest/gtest.h>

#include "core/Capture.h"
#include "core/FatePicture.h"
#include "core/FateQuery.h"
#include "core/FateTestSupport.h"
#include "support/TestWorld.h"

namespace mirelux {
namespace {

using test::foodAt;
using test::freeAt;
using test::stayAt;

struct ItemCase {
  std::int64_t time;
  std::int64_t begin, over;
  bool state;
  int index;  // -1: no interval
};

TEST(FateQuery, CatboxItemHalfOpenAndGaps) {
  Fate f;
  f.catbox = {foodAt(100, 200, 1), foodAt(300, 400, 2), FoodInterval{400, 500, false, 3, false}};
  const std::vector<ItemCase> cases = {
      {50, 50, 100, false, -1},  // before the first food
      {100, 100, 200, true, 0},  // begin is inside
      {199, 100, 200, true, 0},
      {200, 100, 400, false, -1},  // over is outside: a gap between foods
      {300, 300, 400, true, 1},
      {400, 400, 500, false, 2},  // an interval with state false is found, and gives its state
      {450, 400, 500, false, 2},
      {500, 400, 500, false, -1},  // after the last food (its over): (last, t)
      {900, 400, 900, false, -1},
  };
  for (const ItemCase& c : cases) {
    const CatboxItem it = catboxItemAt(f, c.time);
    EXPECT_EQ(it.begin, c.begin) << c.time;
    EXPECT_EQ(it.over, c.over) << c.time;
    EXPECT_EQ(it.state, c.state) << c.time;
    EXPECT_EQ(it.item, c.index < 0 ? nullptr : &f.catbox[static_cast<std::size_t>(c.index)]) << c.time;
    EXPECT_EQ(catboxStateAt(f, c.time), c.state) << c.time;
  }
  Fate empty;
  const CatboxItem none = catboxItemAt(empty, 77);
  EXPECT_EQ(std::make_tuple(none.begin, none.over, none.state, none.item), std::make_tuple(0, 77, false, nullptr));
}

TEST(FateQuery, PositionItemUsesStaysAsTheFullIntervals) {
  Fate f;
  f.place(2) = {freeAt(0, 100), stayAt(100, 150, 4), freeAt(150, 160), stayAt(160, 160, 5), freeAt(160, 300)};
  EXPECT_EQ(positionItemAt(f, 2, 100).item, &f.place(2)[1]);
  EXPECT_EQ(positionItemAt(f, 2, 150).item, &f.place(2)[2]);
  // A stay of 0 s holds no moment.
  EXPECT_EQ(positionItemAt(f, 2, 160).item, &f.place(2)[4]);
  const PositionItem after = positionItemAt(f, 2, 400);
  EXPECT_EQ(std::make_tuple(after.begin, after.over, after.state), std::make_tuple(160, 400, false));
  const PositionItem none = positionItemAt(f, 3, 10);
  EXPECT_EQ(std::make_tuple(none.begin, none.over, none.item), std::make_tuple(0, 10, nullptr));
}

TEST(FateQuery, BusyPetsCountClosedRangesOnEveryPlace) {
  Fate f;
  f.place(1) = {stayAt(100, 200, 1), freeAt(200, 300)};
  f.place(4) = {stayAt(300, 400, 2), stayAt(500, 500, 3)};
  EXPECT_EQ(busyPetsBetween(f, 200, 300), (std::set<std::int64_t>{1, 2})) << "both ends touch";
  EXPECT_EQ(busyPetsBetween(f, 201, 299), (std::set<std::int64_t>{}));
  EXPECT_EQ(busyPetsBetween(f, 500, 900), (std::set<std::int64_t>{3}));
  EXPECT_EQ(busyPetsBetween(f, 0, 99), (std::set<std::int64_t>{}));
}

// The picture of the worked example's box and a place, in units of 120 s from 0 with one
// bar character per 360 s, marked at 1000 s (unit 9, character 3).
TEST(FatePictureLines, TextAndBars) {
  Fate f;
  f.catbox = {foodAt(0, 3600, 1)};
  f.place(1) = {freeAt(0, 720), stayAt(720, 1800, 7, 2, 3), freeAt(1800, 2000)};
  f.place(2) = {freeAt(600, 1000), stayAt(1000, 1100, 4, 1, 1)};
  const FatePicture pic(f, 0, 1000);
  EXPECT_EQ(pic.lines(), (std::vector<std::string>{
                             ">>box: (0,30,+)",
                             ">>p 1: (0,6,-)(6,15,7+2x3)(15,17,-)",
                             ">>p 2: (5,9,-)(9,10,4+1x1)",
                             ">>p 3: ",
                             ">>p 4: ",
                             ">>p 5: ",
                             ">>box: ++|++++++++",
                             // a lead of 2 up to 720 s, then every interval from 0 s on
                             ">>p 1: --|--+++-",
                             // lead ceil(5/3) = 2, then (9-5)/3 -> 2 and (10-9)/3 -> 1
                             ">>p 2: --|--+",
                             ">>p 3: ",
                             ">>p 4: ",
                             ">>p 5: ",
                         }));
}

TEST(FatePictureLines, StartBeforeTheFirstFoodAndNoSplit) {
  Fate f;
  f.catbox = {foodAt(1200, 2400, 1)};
  f.place(1) = {freeAt(0, 1200), stayAt(1200, 2400, 3, 1, 1)};
  const FatePicture pic(f, 600, 0);
  EXPECT_EQ(pic.printCatboxText(), ">>box: (5,15,+)") << "the first food is found through the query's over";
  EXPECT_EQ(pic.printCatboxImg(), ">>box: ++++");
  // Earliest non-zero begin 1200 (unit 5): a lead of 2; the free [0, 1200) began before
  // the start and is left out of the bars.
  EXPECT_EQ(pic.printPositionImg(1), ">>p 1: --++++");
  EXPECT_EQ(pic.units(599), 0);
  EXPECT_EQ(pic.units(601), 1);
}

TEST(FatePictureLines, NoFoodAfterTheLast) {
  Fate f;
  f.catbox = {foodAt(0, 100, 1)};
  const FatePicture pic(f, 500, 600);
  EXPECT_EQ(pic.printCatboxText(), ">>box: ");
  EXPECT_EQ(pic.printCatboxImg(), ">>box: ");
}

TEST(FatePictureLines, PrintedOnlyWhileDebugging) {
  for (int sw : {1, 2}) {
    test::TestWorld world;
    Registry& r = world.registry();
    r.debugSwitch = sw;
    r.GM.fate->catbox = {foodAt(0, 3600, 1)};
    r.capture->printCatboxAndPosition(0, 0);
    EXPECT_EQ(world.console.lines.size(), sw == 1 ? 12u : 0u) << sw;
  }
}

TEST(FatePictureLines, CeilDivRoundsTowardsPlusInfinity) {
  const std::vector<std::tuple<std::int64_t, std::int64_t, std::int64_t>> cases = {
      {0, 3, 0},   {1, 3, 1},   {3, 3, 1},       {4, 3, 2},      {-1, 3, 0},
      {-3, 3, -1}, {-4, 3, -1}, {-240, 120, -2}, {-241, 120, -2}};
  for (auto [a, b, q] : cases) EXPECT_EQ(ceilDiv(a, b), q) << a << "/" << b;
}

}  // namespace
}  // namespace mirelux
