// The away diary over the main island: a returning player is told who came meanwhile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "app/layer/AwayDiaryPanel.h"
#include "core/DataManager.h"
#include "core/FateTestSupport.h"
#include "core/LastSeen.h"
#include "engine/Text.h"
#include "screens/ScreenTestSupport.h"
#include "screens/ScreenshotCompare.h"

namespace mirelux::test {
namespace {

constexpr std::int64_t T = 1'700'000'000;

bool has(const std::vector<std::string>& texts, const std::string& s) {
  return std::find(texts.begin(), texts.end(), s) != texts.end();
}

// First run: pets are drawn to come after the player leaves. Second run, three hours
// later: the start-up replay settles them and the diary tells of them; a tap closes it.
TEST(AwayDiaryPanel, ComingBackAfterHoursShowsWhoCameAndATapClosesIt) {
  // The times are local: the reference is drawn in UTC.
  setenv("TZ", "UTC", 1);
  tzset();
  GameRun::Options first = freshOptions(returning());
  first.clock = T;
  {
    GameRun run(first);
    toMainIsland(run);
    Registry& r = run.registry();
    Fate& fate = *r.GM.fate;
    fate.catbox = {foodAt(T, T + 20000, 1)};
    fate.place(2) = {freeAt(T, T + 600), stayAt(T + 600, T + 1800, 16, 9, 1), freeAt(T + 1800, T + 20000)};
    fate.place(4) = {freeAt(T, T + 900), stayAt(T + 900, T + 20000, 1, 1, 2)};
    r.dataManager->saveGameState();
    run.script("background\nquit");
  }
  GameRun::Options second = first;
  second.clock = T + 3 * 3600;
  GameRun run(second);
  toMainIsland(run);
  Node* panel = run.visible(AwayDiaryPanel::NAME);
  ASSERT_NE(panel, nullptr) << "no diary after three hours away";
  const auto texts = textsUnder(*panel);
  EXPECT_TRUE(has(texts, "Goldie came to place 2"));
  EXPECT_TRUE(has(texts, "left 1 \u00d7 " + run.registry().tables.GiftsTable.at(9).giftNameText));
  EXPECT_TRUE(has(texts, "Mango came to place 4"));
  EXPECT_TRUE(has(texts, "is still here"));
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "New!"), 2);
  const auto seen = std::stoll(run.storage().read(LastSeen::FILE).value_or("0"));
  EXPECT_GE(seen, T + 3 * 3600) << "the player is here again";
  EXPECT_LE(seen, T + 3 * 3600 + 3);

  const auto shot = std::filesystem::path(MIRELUX_BUILD_DIR) / "test-output" / "screens" / "away-diary.png";
  run.script("screenshot " + shot.string());
  EXPECT_EQ(compareWithReference(shot, "away-diary.png"), "");

  run.script(std::string("tap ") + AwayDiaryPanel::NAME);
  EXPECT_EQ(run.visible(AwayDiaryPanel::NAME), nullptr);

  // Twenty minutes in the background while Snowdrop visits: the return tells of her.
  const std::int64_t now = run.registry().clock().now();
  run.registry().GM.fate->place(3) = {freeAt(now, now + 300), stayAt(now + 300, now + 600, 3, 2, 1)};
  run.script("background\nwait 1200\nforeground");
  panel = run.visible(AwayDiaryPanel::NAME);
  ASSERT_NE(panel, nullptr) << "no diary on coming back from the background";
  EXPECT_TRUE(has(textsUnder(*panel), "Snowdrop came to place 3"));
  EXPECT_FALSE(has(textsUnder(*panel), "Goldie came to place 2")) << "only this absence";
}

TEST(AwayDiaryPanel, AShortAbsenceOrANewPlayerGetsNoDiary) {
  GameRun::Options o = freshOptions(returning());
  o.clock = T;
  {
    GameRun run(o);  // the first start ever: nothing to tell
    toMainIsland(run);
    EXPECT_EQ(run.visible(AwayDiaryPanel::NAME), nullptr);
    Fate& fate = *run.registry().GM.fate;
    fate.place(1) = {stayAt(T + 60, T + 200, 3, 2, 1)};
    run.registry().dataManager->saveGameState();
    run.script("background\nquit");
  }
  o.clock = T + 9 * 60;  // back within ten minutes
  GameRun run(o);
  toMainIsland(run);
  EXPECT_EQ(run.visible(AwayDiaryPanel::NAME), nullptr);
}

// The own island's clock button opens the last seven days: older visits are not in it.
TEST(AwayDiaryPanel, TheOwnIslandShowsTheLastSevenDays) {
  setenv("TZ", "UTC", 1);
  tzset();
  GameRun::Options o = freshOptions(returning());
  o.clock = T;
  GameRun run(o);
  toMainIsland(run);
  registerProbes(run, {"ShopScene", "PackageScene"});
  const std::int64_t day = 86400;
  run.registry().GM.Sync = {
      {RECORD_STAY_ENDED, T - 8 * day, T - 8 * day - 600, T - 8 * day, 0, 1, 5, 7, 1},
      {RECORD_STAY_ENDED, T - 2 * day, T - 2 * day - 600, T - 2 * day, 0, 3, 22, 13, 2},
  };
  run.script("login on\nswipe 500 300 300 300\nwait 1.2\ntap btn_diary");
  Node* panel = run.visible(AwayDiaryPanel::WEEK_NAME);
  ASSERT_NE(panel, nullptr);
  const auto texts = textsUnder(*panel);
  EXPECT_TRUE(has(texts, "Woolly came to place 3"));
  EXPECT_FALSE(has(texts, "Patches came to place 1")) << "eight days ago is out of the week";
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "New!"), 1) << "Woolly's first visit ever";
  EXPECT_TRUE(has(texts, AwayDiaryPanel::when(T - 2 * day - 600, true)));
  run.script(std::string("tap ") + AwayDiaryPanel::WEEK_NAME);
  EXPECT_EQ(run.visible(AwayDiaryPanel::WEEK_NAME), nullptr);

  run.registry().GM.Sync.clear();
  run.script("tap btn_diary");
  panel = run.visible(AwayDiaryPanel::WEEK_NAME);
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(has(textsUnder(*panel), "Nobody came in these days"));
}

}  // namespace
}  // namespace mirelux::test
