/*
 * Follows notices from plan to display. The planner turns the island's intervals, the settings and
 * the pets already known into a list of timed notices. The board shows those that are due and
 * remembers what it has shown, so planning again does not repeat them. The service joins the two
 * to a clock and a live state on each refresh. Times are written as offsets from a midnight, so
 * DAY0 + 15 * H - 600 reads as 14:50.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "base/ManualClock.h"
#include "core/GameNotices.h"
#include "core/NoticeBoard.h"
#include "core/NoticePlan.h"
#include "core/NoticeService.h"
#include "support/TestWorld.h"

namespace mirelux {
namespace {

constexpr std::int64_t H = 3600;
// 2026-12-24 00:00 UTC: a local midnight when the offset is 0.
constexpr std::int64_t DAY0 = 1798070400;

// Notices are off by default, so a test has to opt in before it can expect one.
NoticeSettings optedIn() {
  NoticeSettings s;
  s.enabled = true;
  return s;
}

// Only pet 7 has a proper name; the others get their number, so a text shows which pet was passed
// in.
std::string nameOf(std::int64_t pet) { return pet == 7 ? "Goldie" : "Pet" + std::to_string(pet); }

FoodInterval food(std::int64_t begin, std::int64_t over) { return {begin, over, true, 1, false}; }
PlaceInterval stay(std::int64_t begin, std::int64_t over, std::int64_t pet) {
  return {begin, over, true, pet, 1, 1, false};
}

TEST(NoticePlan, TellsWhenTheBoxRunsEmptyAndWhenANewPetComes) {
  Fate fate;
  fate.catbox = {food(DAY0 + 9 * H, DAY0 + 12 * H), food(DAY0 + 12 * H, DAY0 + 15 * H)};  // one empty moment: 15:00
  fate.place(1) = {stay(DAY0 + 10 * H, DAY0 + 11 * H, 7), stay(DAY0 + 13 * H, DAY0 + 14 * H, 7)};
  fate.place(2) = {stay(DAY0 + 10 * H + 60, DAY0 + 11 * H, 3)};  // already in the pet book
  // Pet 3 is passed as already known and gives no notice. Pet 7 comes at 10:00 and again at 13:00
  // but is announced only for the first visit. The food notice is due 600 seconds before the box
  // is empty, at 14:50, and the list comes back in time order.
  const auto plan = planNotices(fate, DAY0 + 9 * H, optedIn(), {3}, nameOf);
  const std::vector<Notice> want = {
      {DAY0 + 10 * H, NoticeKind::NewPet, 7, "A new pet came: Goldie"},
      {DAY0 + 15 * H - 600, NoticeKind::FoodRunsOut, 0, "Your food runs out in 10 minutes"},
  };
  EXPECT_EQ(plan, want);
}

TEST(NoticePlan, QuietHoursLimitsAndOptIn) {
  struct Case {
    const char* what;
    std::int64_t now, boxEmpty, petArrives;
    NoticeSettings settings;
    std::vector<std::int64_t> times;  // expected notice times
  };
  // Left at its defaults to stand for a player who has not opted in.
  NoticeSettings off;
  NoticeSettings east = optedIn();
  east.utcOffsetSeconds = 3 * H;  // 21:00 UTC is midnight here
  NoticeSettings onePerDay = optedIn();
  onePerDay.mostPerDay = 1;
  NoticeSettings noQuiet = optedIn();
  // Equal begin and end make the quiet time empty.
  noQuiet.quietBeginMinute = noQuiet.quietEndMinute = 0;
  // Quiet hours treat the two kinds differently. Food that ends at 23:00 would be announced at
  // 22:50 and is dropped, since it would be stale by morning. A pet that comes at 23:00 waits
  // until 08:00, which is DAY0 + 32 * H. With the clock three hours ahead, 20:00 UTC is 23:00
  // local, and 08:00 local is 05:00 UTC, hence DAY0 + 29 * H.
  const Case cases[] = {
      {"not opted in: nothing", DAY0 + 9 * H, DAY0 + 15 * H, DAY0 + 10 * H, off, {}},
      {"food at night is dropped", DAY0 + 9 * H, DAY0 + 23 * H, DAY0 + 10 * H, optedIn(), {DAY0 + 10 * H}},
      {"a pet at night waits for 08:00",
       DAY0 + 9 * H,
       DAY0 + 15 * H,
       DAY0 + 23 * H,
       optedIn(),
       {DAY0 + 15 * H - 600, DAY0 + 32 * H}},
      {"a pet after midnight waits for 08:00",
       DAY0 + 9 * H,
       DAY0 + 15 * H,
       DAY0 + 26 * H,
       optedIn(),
       {DAY0 + 15 * H - 600, DAY0 + 32 * H}},
      {"quiet hours follow the local clock",
       DAY0 + 9 * H,
       DAY0 + 15 * H,
       DAY0 + 20 * H,
       east,
       {DAY0 + 15 * H - 600, DAY0 + 29 * H}},
      {"the earliest of the day wins", DAY0 + 9 * H, DAY0 + 15 * H, DAY0 + 10 * H, onePerDay, {DAY0 + 10 * H}},
      {"no quiet hours", DAY0 + 9 * H, DAY0 + 23 * H, DAY0 + 23 * H, noQuiet, {DAY0 + 23 * H, DAY0 + 23 * H - 600}},
      {"lead already begun: shown now with the minutes left",
       DAY0 + 15 * H - 240,
       DAY0 + 15 * H,
       DAY0 + 16 * H,
       optedIn(),
       {DAY0 + 15 * H - 240, DAY0 + 16 * H}},
      {"under a minute left: too late", DAY0 + 15 * H - 30, DAY0 + 15 * H, DAY0 + 16 * H, optedIn(), {DAY0 + 16 * H}},
      {"a pet already here is no news", DAY0 + 11 * H, DAY0 + 15 * H, DAY0 + 10 * H, optedIn(), {DAY0 + 15 * H - 600}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fate fate;
    fate.catbox = {food(DAY0 + 8 * H, c.boxEmpty)};
    fate.place(4) = {stay(c.petArrives, c.petArrives + H, 7)};
    std::vector<std::int64_t> times;
    for (const auto& n : planNotices(fate, c.now, c.settings, {}, nameOf)) times.push_back(n.at);
    std::vector<std::int64_t> want = c.times;
    // Only the expected times are sorted, because some rows list the pet first. The plan is
    // compared as it came, so its own order is tested too.
    std::sort(want.begin(), want.end());
    EXPECT_EQ(times, want);
  }
}

TEST(NoticePlan, MinutesLeftAreSpelledOut) {
  Fate fate;
  fate.catbox = {food(DAY0 + 8 * H, DAY0 + 15 * H)};
  // With 119 seconds left the text counts whole minutes, 119 / 60 = 1, and uses the singular.
  const auto plan = planNotices(fate, DAY0 + 15 * H - 119, optedIn(), {}, nameOf);
  ASSERT_EQ(plan.size(), 1u);
  EXPECT_EQ(plan[0].text, "Your food runs out in 1 minute");
}

class RecordingNotifier : public Notifier {
 public:
  void show(const Notice& n) override { shown.push_back(n); }
  std::vector<Notice> shown;
};

TEST(NoticeBoard, ShowsEachNoticeOnceAcrossReplansWithinTheDaysLimit) {
  RecordingNotifier notifier;
  NoticeSettings s = optedIn();
  // Two pets and one food notice compete for two places that day.
  s.mostPerDay = 2;
  NoticeBoard board(notifier, s);
  Fate fate;
  fate.catbox = {food(DAY0 + 8 * H, DAY0 + 12 * H)};
  fate.place(1) = {stay(DAY0 + 9 * H, DAY0 + 10 * H, 7), stay(DAY0 + 9 * H + 5, DAY0 + 10 * H, 8)};
  board.replan(planNotices(fate, DAY0 + 8 * H, s, {}, nameOf));
  EXPECT_EQ(board.tick(DAY0 + 9 * H - 1), 0);
  // The pets arrive at 09:00:00 and 09:00:05, so a single tick at 09:00:10 shows both, in order of
  // arrival.
  EXPECT_EQ(board.tick(DAY0 + 9 * H + 10), 2);                   // both pets; the day's two are used up
  board.replan(planNotices(fate, DAY0 + 8 * H, s, {}, nameOf));  // the same plan again
  EXPECT_EQ(board.tick(DAY0 + 12 * H - 600), 0);                 // shown already, and the limit holds
  ASSERT_EQ(notifier.shown.size(), 2u);
  EXPECT_EQ(notifier.shown[0].text, "A new pet came: Goldie");
  EXPECT_EQ(notifier.shown[1].text, "A new pet came: Pet8");
}

TEST(NoticeBoard, AFoodNoticeThatComesTooLateIsNotShown) {
  RecordingNotifier notifier;
  NoticeBoard board(notifier, optedIn());
  Fate fate;
  fate.catbox = {food(DAY0 + 8 * H, DAY0 + 12 * H)};
  board.replan(planNotices(fate, DAY0 + 8 * H, optedIn(), {}, nameOf));
  // The notice was due at 11:50 and this is 11:55. Its text speaks of 10 minutes, which is no
  // longer true.
  EXPECT_EQ(board.tick(DAY0 + 12 * H - 300), 0);  // the game slept through the lead
  EXPECT_TRUE(notifier.shown.empty());
}

TEST(NoticeService, APetThatEntersTheBookWhileTheGameRunsIsStillNews) {
  RecordingNotifier notifier;
  ManualClock clock(DAY0 + 9 * H);
  GameState state;
  state.fate->catbox = {food(DAY0 + 8 * H, DAY0 + 20 * H)};
  state.fate->place(1) = {stay(DAY0 + 9 * H + 10, DAY0 + 10 * H, 7)};
  state.PetsData = {{3, 2}};
  bool optIn = true;
  // Settings and state are fetched through functions, so a change to optIn or to the pet book
  // takes effect at the next refresh without building the service anew.
  NoticeService service(
      clock, notifier,
      [&](std::int64_t) {
        NoticeSettings s = optedIn();
        s.enabled = optIn;
        return s;
      },
      [&] { return &state; }, nameOf);
  // This first refresh comes before pet 7 arrives, while only pet 3 is in the book. It has to
  // happen early: the next test shows that a pet already in the book at the first refresh is not
  // announced.
  service.refresh();
  EXPECT_TRUE(notifier.shown.empty());
  clock.set(DAY0 + 9 * H + 30);
  state.PetsData.push_back({7, 2});  // the settlement put Goldie in the book at her arrival
  service.refresh();
  ASSERT_EQ(notifier.shown.size(), 1u);
  EXPECT_EQ(notifier.shown[0].text, "A new pet came: Goldie");
  clock.set(DAY0 + 9 * H + 60);
  service.refresh();
  EXPECT_EQ(notifier.shown.size(), 1u);
  optIn = false;  // opted out: not even the food notice
  // This is 19:50, exactly when the food notice for 20:00 would be due, so the opt-out is the only
  // thing holding it back.
  clock.set(DAY0 + 20 * H - 600);
  service.refresh();
  EXPECT_EQ(notifier.shown.size(), 1u);
}

TEST(NoticeService, PetsThatCameWhileTheGameWasClosedAreNotNews) {
  RecordingNotifier notifier;
  ManualClock clock(DAY0 + 12 * H);
  GameState state;
  // The pet arrived five seconds before the service starts and is in the book by then, unlike in
  // the test above, where she enters the book between two refreshes.
  state.fate->place(1) = {stay(DAY0 + 12 * H - 5, DAY0 + 13 * H, 7)};
  state.PetsData = {{7, 2}};  // the start-up replay put her in the book
  NoticeService service(
      clock, notifier, [](std::int64_t) { return optedIn(); }, [&] { return &state; }, nameOf);
  service.refresh();
  EXPECT_TRUE(notifier.shown.empty());
}

// The game's wiring: the opt-in from the preferences, names from the pets table.
TEST(GameNotices, FollowTheOptInAndNameThePetsFromTheTable) {
  test::TestWorld world;
  Registry& r = world.registry();
  r.gmOpened = true;
  world.clock.set(DAY0 + 9 * H);
  r.GM.fate->place(1) = {stay(DAY0 + 9 * H + 10, DAY0 + 10 * H, 16)};
  RecordingNotifier notifier;
  // Built at 09:00:00, ten seconds before the pet arrives, so the arrival falls within the running
  // game.
  auto notices = makeGameNotices(r, world.prefs, world.clock, notifier);
  world.clock.set(DAY0 + 9 * H + 20);
  notices->refresh();
  EXPECT_TRUE(notifier.shown.empty()) << "not opted in";
  // Turned on after the pet has arrived and without moving the clock, so the next refresh must
  // read the preference again and still show the notice that was held back.
  world.prefs.setBool(NOTICES_PREFERENCE, true);
  notices->refresh();
  ASSERT_EQ(notifier.shown.size(), 1u);
  EXPECT_EQ(notifier.shown[0].text, "A new pet came: " + r.tables.PetsTable.at(16).petName);
}

}  // namespace
}  // namespace mirelux
