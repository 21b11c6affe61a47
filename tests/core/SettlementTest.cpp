// The settlement: passes, the start-up replay, the 2-second tick, arrivals, departures
// and the records in Sync.
#include <gtest/gtest.h>

#include "core/Capture.h"
#include "core/DataManager.h"
#include "core/FateTestSupport.h"
#include "core/SyncManager.h"
#include "support/TestWorld.h"

namespace mirelux {
namespace {

using test::foodAt;
using test::freeAt;
using test::stayAt;

// The references below point into the world's registry, so world must stay the first member:
// members are initialised in the order they are declared. A test fills fate, runs a pass through
// sync and reads the outcome from store and r.GM.
struct Settle : ::testing::Test {
  test::TestWorld world;
  Registry& r = world.registry();
  Fate& fate = *r.GM.fate;
  DataManager& store = *r.dataManager;
  SyncManager& sync = *r.syncManager;

  // The logged events from position `from` on, as "name:value" strings.
  std::vector<std::string> events(std::size_t from = 0) const {
    std::vector<std::string> out;
    const auto& log = store.SyncData();
    for (std::size_t k = from; k < log.size(); ++k) {
      const auto j = log[k].toJson();
      // synctime is the moment on the timeline, not the moment of the pass that noticed it. A
      // departure reads "pet_leave@300 pet 6 gift 1 0->1", where the last two numbers are the
      // stock of that gift before and after, not the amount brought.
      std::string e = j["name"].get<std::string>() + "@" + std::to_string(j["synctime"].get<std::int64_t>());
      if (j.contains("petId")) e += " pet " + std::to_string(j["petId"].get<std::int64_t>());
      if (j.contains("giftId"))
        e += " gift " + std::to_string(j["giftId"].get<std::int64_t>()) + " " +
             std::to_string(j["before"]["giftNum"].get<std::int64_t>()) + "->" +
             std::to_string(j["after"]["giftNum"].get<std::int64_t>());
      out.push_back(e);
    }
    return out;
  }
  // The clock must be set before advancing, because the timer's callback settles up to the clock's
  // time and the scheduler does not move that clock. Two seconds is the timer's interval, so one
  // call gives one tick.
  void tickAt(std::int64_t now) {
    world.clock.set(now);
    world.scheduler.advance(2.0);
  }
};

// Stands in for the own island's screen and keeps what refreshUI receives, in call order, so a
// test can check both the number of refreshes and their content.
class RecordingIsland : public RegisteredScreen {
 public:
  void refreshUI(const std::optional<StateSnapshot>& s) override { seen.push_back(s); }
  std::vector<std::optional<StateSnapshot>> seen;
};

// Settles at 500 with intervals ending before, at and after that second. Place 2 also holds a stay
// of no length, 300 to 300, which still counts as an arrival and a departure. stayAt without gift
// arguments brings one piece of gift 1.
TEST_F(Settle, PassGivesTheSnapshotRemovesWhatIsOverAndCreditsIt) {
  fate.catbox = {foodAt(100, 1000, 3)};
  fate.place(1) = {freeAt(100, 200), stayAt(200, 400, 5, 2, 3), freeAt(400, 600)};
  fate.place(2) = {freeAt(100, 300), stayAt(300, 300, 6), freeAt(300, 500), stayAt(500, 900, 7, 4, 1)};
  const StateSnapshot s = sync.syncFromFate(500);

  EXPECT_EQ(s.place(1), (PlaceSnapshot{false, 0, 0, 0}));
  EXPECT_EQ(s.place(2), (PlaceSnapshot{true, 7, 4, 1}));
  EXPECT_EQ(s.place(3), PlaceSnapshot{});
  EXPECT_EQ(s.catbox, (BoxSnapshot{true, 3}));
  // A free interval goes when over < t; a stay when its pet has left (over <= t). The
  // stay that began at 500 has come: its flag says so.
  PlaceInterval came = stayAt(500, 900, 7, 4, 1);
  // The flag marks the arrival as already credited. A stay remains in the list until its pet
  // leaves, so without the flag the next pass would log the same arrival again.
  came.syncing = true;
  EXPECT_EQ(fate.place(1), (std::vector<PlaceInterval>{freeAt(400, 600)}));
  EXPECT_EQ(fate.place(2), (std::vector<PlaceInterval>{freeAt(300, 500), came}));
  EXPECT_TRUE(fate.catbox.front().syncing);
  // Records sorted by syncTime; kind 1 of the box at 100 comes first.
  ASSERT_EQ(r.GM.Sync.size(), 3u);
  // The fields run type, syncTime, start, over, food id, place, pet, gift and gift count. Food
  // records leave the last four at 0, stay records leave the food id at 0.
  EXPECT_EQ(r.GM.Sync[0], (SettlementRecord{RECORD_FOOD_BEGAN, 100, 100, 1000, 3, 0, 0, 0, 0}));
  EXPECT_EQ(r.GM.Sync[1], (SettlementRecord{RECORD_STAY_ENDED, 300, 300, 300, 0, 2, 6, 1, 1}));
  EXPECT_EQ(r.GM.Sync[2], (SettlementRecord{RECORD_STAY_ENDED, 400, 200, 400, 0, 1, 5, 2, 3}));
  // Every pass credits what the timeline says happened, in time order.
  EXPECT_EQ(events(),
            (std::vector<std::string>{"pet_come@200 pet 5", "pet_come@300 pet 6", "pet_leave@300 pet 6 gift 1 0->1",
                                      "pet_leave@400 pet 5 gift 2 0->3", "pet_come@500 pet 7"}));
  // Five events were logged, yet the pass saves once, after all of them.
  EXPECT_EQ(store.saveCount(), 1);
}

TEST_F(Settle, EmptyTimelineGivesEmptySnapshotAndNoSave) {
  EXPECT_EQ(sync.syncFromFate(1000), StateSnapshot{});
  EXPECT_TRUE(r.GM.Sync.empty());
  EXPECT_EQ(store.saveCount(), 0);
}

TEST_F(Settle, RecordsOfEqualTimeKeepTheirOrderOfMaking) {
  // Places first (1 to 5, each in list order), then the box; all end at 300.
  fate.place(4) = {stayAt(100, 300, 4)};
  // Place 4 was filled first, but the pass walks the places by number, so the record of place 2 is
  // made first. All three share the time 300, so sorting by time must not swap equal entries.
  fate.place(2) = {stayAt(200, 300, 2)};
  fate.catbox = {foodAt(50, 300, 1, true)};
  sync.syncFromFate(301);
  ASSERT_EQ(r.GM.Sync.size(), 3u);
  EXPECT_EQ(r.GM.Sync[0].positionId, 2);
  EXPECT_EQ(r.GM.Sync[1].positionId, 4);
  EXPECT_EQ(r.GM.Sync[2].type, RECORD_FOOD_ENDED);
}

TEST_F(Settle, FoodThatBeganAndEndedSinceTheLastPassGetsBothRecords) {
  // The fourth argument of foodAt sets the syncing flag, meaning the beginning is already
  // recorded. The first food therefore gives two records and the second just one, three in all.
  fate.catbox = {foodAt(100, 200, 1), foodAt(500, 600, 2, true)};
  sync.syncFromFate(700);
  ASSERT_EQ(r.GM.Sync.size(), 3u);
  EXPECT_EQ(r.GM.Sync[0], (SettlementRecord{RECORD_FOOD_BEGAN, 100, 100, 200, 1, 0, 0, 0, 0}));
  EXPECT_EQ(r.GM.Sync[1], (SettlementRecord{RECORD_FOOD_ENDED, 200, 100, 200, 1, 0, 0, 0, 0}));
  EXPECT_EQ(r.GM.Sync[2], (SettlementRecord{RECORD_FOOD_ENDED, 600, 500, 600, 2, 0, 0, 0, 0}))
      << "a beginning already recorded is not recorded again";
  EXPECT_TRUE(fate.catbox.empty());
}

TEST_F(Settle, FoodCutShortByAChangeEndsAtTheChangeMoment) {
  fate.catbox = {foodAt(1000, 8200, 1, true)};
  world.clock.set(5000);
  // The change at 5000 cuts the running food from 8200 back to 5000 and starts food 2 at that same
  // second.
  ASSERT_TRUE(r.capture->resetFate(2, 5000));
  sync.syncFromFate(5001);
  ASSERT_EQ(
      r.GM.Sync.size(), 2u + [&] {
        // The new timeline may contain stays that are over by 5001, and their number is not fixed
        // here. Counting them and adding 2 checks that there are exactly two food records, which
        // also makes the indexing of food below valid.
        std::size_t n = 0;
        for (const auto& rec : r.GM.Sync) n += rec.type == RECORD_STAY_ENDED;
        return n;
      }());
  std::vector<SettlementRecord> food;
  for (const auto& rec : r.GM.Sync)
    if (rec.type != RECORD_STAY_ENDED) food.push_back(rec);
  EXPECT_EQ(food[0], (SettlementRecord{RECORD_FOOD_ENDED, 5000, 1000, 5000, 1, 0, 0, 0, 0}));
  // The length is read from the table, so the expected end follows the table's data instead of a
  // copied number.
  const std::int64_t lasts = r.tables.ThingsTable.at(2).duration;
  EXPECT_EQ(food[1], (SettlementRecord{RECORD_FOOD_BEGAN, 5000, 5000, 5000 + lasts, 2, 0, 0, 0, 0}));
}

TEST_F(Settle, LaterOfTwoHoldingFoodIntervalsGivesTheSnapshot) {
  // At 200 both foods hold and the later one in the list wins, giving food 2. At 600 that one is
  // over, so food 1, which lasts until 900, shows again.
  fate.catbox = {foodAt(100, 900, 1), foodAt(100, 500, 2)};
  EXPECT_EQ(sync.syncFromFate(200).catbox, (BoxSnapshot{true, 2}));
  EXPECT_EQ(sync.syncFromFate(600).catbox, (BoxSnapshot{true, 1}));
}

TEST_F(Settle, StartUpReplaySettlesEveryStayThatHasBegun) {
  world.clock.set(1000);
  fate.place(1) = {stayAt(100, 300, 5, 2, 3), freeAt(300, 400), stayAt(400, 2000, 6, 2, 1)};
  fate.place(2) = {stayAt(200, 250, 7, 4, 2), freeAt(250, 1000), stayAt(1000, 1500, 8, 4, 1)};
  // Pet 6 is in the book beforehand, so its arrival at 400 is logged but adds no entry. Gift 4
  // starts at 10 and goes to 12, while gift 2 has no entry yet and gets one appended.
  r.GM.PetsData = {{6, 2}};
  r.GM.GiftsData = {{4, 10}};

  sync.syncOnStart();

  // In time order, whatever place they are on; departures credit the gifts, and the
  // stay that begins at this very second has come too.
  EXPECT_EQ(events(),
            (std::vector<std::string>{"pet_come@100 pet 5", "pet_come@200 pet 7", "pet_leave@250 pet 7 gift 4 10->12",
                                      "pet_leave@300 pet 5 gift 2 0->3", "pet_come@400 pet 6", "pet_come@1000 pet 8"}));
  EXPECT_EQ(r.GM.PetsData, (std::vector<PetBookEntry>{{6, 2}, {5, 2}, {7, 2}, {8, 2}}));
  EXPECT_EQ(r.GM.GiftsData, (std::vector<GiftEntry>{{4, 12}, {2, 3}}));
  ASSERT_TRUE(r.CurrentState);
  EXPECT_EQ(r.CurrentState->place(1), (PlaceSnapshot{true, 6, 2, 1}));
  EXPECT_EQ(r.CurrentState->place(2), (PlaceSnapshot{true, 8, 4, 1}));
  // Just the stays that ended, at 250 and 300, give records. Those of pets 6 and 8 are still
  // running at 1000 and give none until they end.
  ASSERT_EQ(r.GM.Sync.size(), 2u);
  EXPECT_EQ(r.GM.Sync[0].syncTime, 250);
  EXPECT_EQ(r.GM.Sync[1].syncTime, 300);
  EXPECT_EQ(store.saveCount(), 1) << "the saves of one replay are written once";
  EXPECT_EQ(world.scheduler.timers.size(), 1u);
  EXPECT_EQ(world.scheduler.timers.begin()->second.interval, 2.0);
}

// A stay that begins at the very second of start-up has begun: its pet enters the pet
// book at once, and its departure is counted when it ends.
TEST_F(Settle, StayBeginningAtStartUpEntersThePetBook) {
  fate.place(2) = {freeAt(900, 1000), stayAt(1000, 1005, 8, 4, 2), freeAt(1005, 1100)};
  world.clock.set(1000);
  sync.syncOnStart();
  EXPECT_EQ(r.CurrentState->place(2), (PlaceSnapshot{true, 8, 4, 2}));
  // The ticks fall at 1002, 1004, 1006 and 1008. The one at 1006 is the first to see the
  // departure, but it is logged with the stay's own end, 1005.
  for (std::int64_t now = 1002; now <= 1008; now += 2) tickAt(now);
  EXPECT_EQ(events(), (std::vector<std::string>{"pet_come@1000 pet 8", "pet_leave@1005 pet 8 gift 4 0->2"}));
  EXPECT_EQ(r.GM.PetsData, (std::vector<PetBookEntry>{{8, 2}}));
}

TEST_F(Settle, SecondStartUpCreditsNothingAgainAndMakesNoSecondTimer) {
  world.clock.set(1000);
  fate.place(1) = {stayAt(400, 2000, 6, 2, 1)};
  sync.syncOnStart();
  // The first start flagged the stay as come, so the second finds no arrival to credit. It must
  // also keep the existing timer, since two timers would settle twice in each interval.
  sync.syncOnStart();
  EXPECT_EQ(events(), (std::vector<std::string>{"pet_come@400 pet 6"}));
  EXPECT_EQ(r.GM.PetsData.size(), 1u);
  EXPECT_EQ(world.scheduler.timers.size(), 1u);
}

TEST_F(Settle, RestartWhileAPetStaysThenAfterItLeft) {
  // Two starts on one world play a restart: the first at 1000 credits the arrival and flags the
  // stay, the second at 3000 has just the departure left to credit, with its time 2000.
  fate.place(3) = {stayAt(400, 2000, 6, 2, 4)};
  world.clock.set(1000);
  sync.syncOnStart();
  world.clock.set(3000);  // the next start, after the pet left
  sync.syncOnStart();
  EXPECT_EQ(events(), (std::vector<std::string>{"pet_come@400 pet 6", "pet_leave@2000 pet 6 gift 2 0->4"}));
  EXPECT_EQ(r.GM.GiftsData, (std::vector<GiftEntry>{{2, 4}}));
  EXPECT_EQ(r.GM.PetsData, (std::vector<PetBookEntry>{{6, 2}}));
}

// A stay ending at the very second of start-up has ended (its pet left at `over`): it
// is settled in full, since no tick will ever see it leave.
TEST_F(Settle, ReplayedStayEndingAtTheStartUpMomentIsCreditedOnce) {
  fate.place(1) = {stayAt(400, 1000, 6, 2, 4), freeAt(1000, 1500)};
  world.clock.set(1000);
  sync.syncOnStart();
  EXPECT_EQ(events(), (std::vector<std::string>{"pet_come@400 pet 6", "pet_leave@1000 pet 6 gift 2 0->4"}));
  EXPECT_EQ(fate.place(1), (std::vector<PlaceInterval>{freeAt(1000, 1500)}));
  // The stay was removed when it was credited, so neither the later ticks nor another start can
  // find it. Crediting it again would raise gift 2 from 4 to 8.
  for (std::int64_t now = 1002; now <= 1010; now += 2) tickAt(now);
  world.clock.set(5000);
  sync.syncOnStart();
  EXPECT_EQ(r.GM.GiftsData, (std::vector<GiftEntry>{{2, 4}}));
}

// The box running empty is logged by whichever pass sees it, with the food's end.
TEST_F(Settle, FoodThatRanOutWhileClosedIsLoggedEmptyAtItsEnd) {
  fate.catbox = {foodAt(100, 500, 2)};
  world.clock.set(1000);
  sync.syncOnStart();
  // The event carries the food's end, 500, not the start-up time 1000. The beginning of the food
  // gets a record in Sync but no event in the log.
  EXPECT_EQ(events(), (std::vector<std::string>{"food_empty@500"}));
  ASSERT_EQ(r.GM.Sync.size(), 2u);
  EXPECT_EQ(r.GM.Sync[0].type, RECORD_FOOD_BEGAN);
  EXPECT_EQ(r.GM.Sync[1].type, RECORD_FOOD_ENDED);
}

TEST_F(Settle, TickCreditsWithTheTimelinesTimes) {
  // This food lasts past the final tick at 1012, so no food_empty event mixes with those of the
  // pet.
  fate.catbox = {foodAt(900, 1100, 1, true)};
  fate.place(1) = {freeAt(900, 1003), stayAt(1003, 1008, 9, 3, 2), freeAt(1008, 1020)};
  world.clock.set(1000);
  sync.syncOnStart();
  for (std::int64_t now = 1002; now <= 1012; now += 2) tickAt(now);
  EXPECT_EQ(events(), (std::vector<std::string>{"pet_come@1003 pet 9", "pet_leave@1008 pet 9 gift 3 0->2"}));
  EXPECT_EQ(r.GM.PetsData, (std::vector<PetBookEntry>{{9, 2}}));
}

TEST_F(Settle, StayBetweenTwoTicksIsCreditedInFull) {
  // The stay begins after the start at 1002 and is over by the tick at 1004, so no snapshot ever
  // shows pet 9. Comparing snapshots would miss it; the pass has to read the intervals themselves.
  fate.place(1) = {freeAt(900, 1003), stayAt(1003, 1004, 9, 3, 2), freeAt(1004, 1020)};
  world.clock.set(1002);
  sync.syncOnStart();
  tickAt(1004);
  tickAt(1006);
  EXPECT_EQ(events(), (std::vector<std::string>{"pet_come@1003 pet 9", "pet_leave@1004 pet 9 gift 3 0->2"}));
  EXPECT_EQ(r.GM.GiftsData, (std::vector<GiftEntry>{{3, 2}}));
  // The stay was recorded at 1004 and its record is still there after the pass at 1006, which
  // neither cleared it nor made it again.
  ASSERT_EQ(r.GM.Sync.size(), 1u);
  EXPECT_EQ(r.GM.Sync[0], (SettlementRecord{RECORD_STAY_ENDED, 1004, 1003, 1004, 0, 1, 9, 3, 2}));
}

TEST_F(Settle, PetReplacedBetweenTwoTicksCountsBothStays) {
  // Place 2 is occupied both before and after 1003, so a check of the occupied state alone would
  // see no change. The departure of pet 4 must be logged before the arrival of pet 5, although
  // both have the time 1003.
  fate.place(2) = {stayAt(900, 1003, 4, 1, 1), stayAt(1003, 1010, 5, 2, 2), freeAt(1010, 1100)};
  world.clock.set(1002);
  sync.syncOnStart();
  // The start already logged the arrival of pet 4. Remembering the log's length lets the checks
  // look just at what the ticks add.
  const auto start = store.SyncData().size();
  tickAt(1004);
  EXPECT_EQ(events(start), (std::vector<std::string>{"pet_leave@1003 pet 4 gift 1 0->1", "pet_come@1003 pet 5"}));
  for (std::int64_t now = 1006; now <= 1012; now += 2) tickAt(now);
  EXPECT_EQ(events(start).back(), "pet_leave@1010 pet 5 gift 2 0->2");
  EXPECT_EQ(events(start).size(), 3u);
}

TEST_F(Settle, BoxRunningEmptyIsLoggedOnceWithTheFoodsEnd) {
  // The second food begins only at 2000, so the box is really empty from 1005 on. The passes at
  // 1006, 1008 and 1010 all find it empty, yet the event appears once.
  fate.catbox = {foodAt(900, 1005, 1, true), foodAt(2000, 3000, 2)};
  world.clock.set(1000);
  sync.syncOnStart();
  for (std::int64_t now = 1002; now <= 1010; now += 2) tickAt(now);
  EXPECT_EQ(events(), (std::vector<std::string>{"food_empty@1005"}));
  // Food coming back, and a change of food id without a gap, log nothing.
  fate.catbox.push_back(foodAt(1012, 1020, 3));
  // These two foods stand in the list after the one that begins at 2000, so the box is out of time
  // order here. They meet at 1020, and since the box is never empty at that moment no event is
  // due.
  fate.catbox.push_back(foodAt(1020, 1030, 4));
  for (std::int64_t now = 1012; now <= 1024; now += 2) tickAt(now);
  EXPECT_EQ(events().size(), 1u);
}

TEST_F(Settle, TickRefreshesTheRegisteredOwnIslandWithTheNewSnapshot) {
  auto island = std::make_shared<RecordingIsland>();
  fate.place(5) = {stayAt(900, 1100, 3, 1, 1)};
  world.clock.set(1000);
  sync.syncOnStart();
  tickAt(1002);
  // With no island registered the tick still settles and simply has nothing to refresh.
  EXPECT_TRUE(island->seen.empty());
  // The tick looks the screen up by this name when it runs, so an island registered after the
  // start receives the next snapshot.
  r.myGM.set("OwnIsland", island);
  tickAt(1004);
  ASSERT_EQ(island->seen.size(), 1u);
  ASSERT_TRUE(island->seen[0]);
  EXPECT_EQ(island->seen[0]->place(5), (PlaceSnapshot{true, 3, 1, 1}));
}

TEST_F(Settle, TimerDoesNothingBeforeTheStartUpReplay) {
  fate.place(1) = {stayAt(100, 300, 5)};
  world.clock.set(1000);
  // Called directly, without a start before it. The stay has been over since 300, but it must stay
  // in the list uncredited so that the start-up replay can settle it.
  sync.syncBySchedule();
  EXPECT_TRUE(events().empty());
  EXPECT_EQ(fate.place(1).size(), 1u);
  EXPECT_FALSE(r.CurrentState);
}

// The own island's pass at its creation settles like a tick but leaves CurrentState.
TEST_F(Settle, OwnIslandPassSettlesOnceAndLeavesCurrentStateForTheTick) {
  fate.place(1) = {freeAt(900, 1003), stayAt(1003, 1100, 9, 3, 2)};
  world.clock.set(1000);
  sync.syncOnStart();
  sync.syncFromFate(1004);
  // The pass at 1004 logged the arrival and flagged the stay, but CurrentState still shows place 1
  // as free, as it was at 1000. The following tick must not log pet 9 a second time.
  EXPECT_FALSE(r.CurrentState->place(1).state);
  tickAt(1004);
  EXPECT_EQ(events(), (std::vector<std::string>{"pet_come@1003 pet 9"}));
}

TEST_F(Settle, TickSavesOnceForAllItChanged) {
  fate.place(1) = {stayAt(900, 1003, 4, 1, 1), freeAt(1003, 1100)};
  fate.place(2) = {stayAt(900, 1003, 5, 1, 1), freeAt(1003, 1100)};
  fate.place(3) = {freeAt(900, 1003), stayAt(1003, 1100, 6, 1, 1)};
  world.clock.set(1000);
  sync.syncOnStart();
  // Taken after the start, which saves as well because it credits the arrivals of pets 4 and 5.
  const int before = store.saveCount();
  tickAt(1004);  // two departures, one arrival, two stays removed
  // Two arrivals come from the start; the tick adds two departures and one arrival.
  EXPECT_EQ(events().size(), 3u + 2u);
  EXPECT_EQ(store.saveCount(), before + 1);
  tickAt(1006);  // nothing changed: no save
  EXPECT_EQ(store.saveCount(), before + 1);
}

TEST_F(Settle, ArrivalAndDepartureOnTheirOwn) {
  struct Case {
    std::vector<GiftEntry> gifts;
    std::int64_t giftId, giftNum;
    std::vector<GiftEntry> after;
    std::string event;
  };
  // The amount is added to an existing entry, as in 5->7. A gift without an entry is appended even
  // when the amount is 0, so {4, 0} is a valid entry.
  const std::vector<Case> cases = {
      {{}, 3, 2, {{3, 2}}, "pet_leave@50 pet 1 gift 3 0->2"},
      {{{1, 1}, {3, 5}}, 3, 2, {{1, 1}, {3, 7}}, "pet_leave@50 pet 1 gift 3 5->7"},
      {{{3, 5}}, 3, 0, {{3, 5}}, "pet_leave@50 pet 1 gift 3 5->5"},
      {{}, 4, 0, {{4, 0}}, "pet_leave@50 pet 1 gift 4 0->0"},
  };
  for (const Case& c : cases) {
    // A world of its own for each case, so that the gift stock, the log and the save count start
    // fresh.
    test::TestWorld w;
    Registry& reg = w.registry();
    reg.GM.GiftsData = c.gifts;
    reg.syncManager->petLeaving(1, c.giftId, c.giftNum, 50);
    EXPECT_EQ(reg.GM.GiftsData, c.after) << c.event;
    EXPECT_EQ(reg.dataManager->SyncData().back().toJson()["after"]["giftNum"], c.after.back().giftNum);
    // Called outside a pass, a departure saves by itself at once; within a pass the saves are
    // gathered into one.
    EXPECT_EQ(reg.dataManager->saveCount(), 1);
    EXPECT_TRUE(w.console.contains(std::string(25, '=')));
  }
  sync.petComming(3, 10);
  // A repeated visit adds no second entry to the pet book, but it is still logged and saved. Its
  // event shows the state 2 both before and after.
  sync.petComming(3, 20);
  EXPECT_EQ(r.GM.PetsData, (std::vector<PetBookEntry>{{3, 2}}));
  EXPECT_EQ(store.saveCount(), 2);
  const auto ev = store.SyncData().back().toJson();
  EXPECT_EQ(ev["before"]["petState"], 2);
  EXPECT_EQ(ev["after"]["petState"], 2);
}

TEST_F(Settle, DebugBannersOnlyWhileDebugging) {
  fate.catbox = {foodAt(900, 1100, 1, true)};
  world.clock.set(1000);
  sync.syncOnStart();
  tickAt(1002);
  EXPECT_FALSE(world.console.contains("SYNC"));
  // The switch is read when a pass runs, so turning it on takes effect in the same world without
  // rebuilding anything.
  r.debugSwitch = 1;
  sync.syncOnStart();
  tickAt(1004);
  EXPECT_TRUE(world.console.contains("     SYNC ON START"));
  EXPECT_TRUE(world.console.contains("     SYNC BY SCHEDULE"));
  EXPECT_TRUE(world.console.contains(">>box: "));
}

}  // namespace
}  // namespace mirelux

#include "support/FakeHttp.h"

namespace mirelux {
namespace {

// The tick drives the upload: at its end the oldest logged event is posted, once.
TEST(SettleUpload, TickPostsTheOldestEventAtItsEnd) {
  // Declared before the world, which gets a pointer to it: locals are destroyed in reverse order,
  // so http outlives the world.
  test::FakeHttp http;
  test::TestWorld::Options o;
  o.http = &http;
  o.host.userLoginStatus = [] { return 1; };
  test::TestWorld world(o);
  Registry& r = world.registry();
  // The start logs the arrival at 900 and the tick at 1004 logs the departure at 1003. Two events
  // are then waiting, which shows that the older one is chosen.
  r.GM.fate->place(1) = {test::stayAt(900, 1003, 4, 1, 1), test::freeAt(1003, 1100)};
  world.clock.set(1000);
  r.syncManager->syncOnStart();
  EXPECT_TRUE(http.calls.empty()) << "the start-up replay posts nothing itself";
  world.clock.set(1004);
  world.scheduler.advance(2.0);
  ASSERT_EQ(http.calls.size(), 1u);
  std::string posted;
  for (const auto& [name, value] : http.calls[0].post.fields)
    if (name == "postData") posted = value;
  EXPECT_NE(posted.find("pet_come"), std::string::npos) << posted;
  EXPECT_EQ(posted.find("pet_leave"), std::string::npos) << "one event per tick, the oldest first";
  world.clock.set(1006);
  world.scheduler.advance(2.0);
  // The fake leaves the first call unanswered here, so the tick at 1006 must hold back although
  // the departure is still waiting.
  EXPECT_EQ(http.calls.size(), 1u) << "no second post while the first is on its way";
}

// However many stays a start-up replay settles, it writes the state file and the event
// log's side file once each.
TEST(SettleUpload, ReplayWritesDoNotGrowWithTheStays) {
  std::vector<int> writes;
  for (int stays : {1, 6}) {
    test::TestWorld world;
    Registry& r = world.registry();
    r.dataManager->initGameState();
    // Stay k runs from 100 + 100k to 150 + 100k, so even the sixth, ending at 650, is over by
    // 5000. Places are filled in turn and wrap round to place 1, and each list stays in time
    // order.
    for (int k = 0; k < stays; ++k)
      r.GM.fate->place(k % PLACE_COUNT + 1).push_back(test::stayAt(100 + 100 * k, 150 + 100 * k, k + 1, 1, 1));
    world.clock.set(5000);
    // Counted after initGameState, so that any writes of the set-up are left out of the
    // comparison.
    const int before = world.storage.writes;
    r.syncManager->syncOnStart();
    writes.push_back(world.storage.writes - before);
    EXPECT_TRUE(world.storage.exists("syncdata.txt"));
    EXPECT_EQ(r.dataManager->SyncData().size(), 2u * static_cast<std::size_t>(stays));
  }
  EXPECT_EQ(writes[0], writes[1]);
  // Equal counts alone would also hold if nothing had been written at all.
  EXPECT_GT(writes[0], 0);
}

}  // namespace
}  // namespace mirelux
