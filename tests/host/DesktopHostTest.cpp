/*
 * Runs the desktop host against a fake UI, a clock set by hand and storage in memory, and checks
 * what it answers to the game's calls. The game's side is the set of functions taken from the
 * host; the player's side is the callbacks the fake UI keeps, which a test calls to press or close
 * something. Answers and rewards are collected in lists. Clock and storage belong to the fixture,
 * so a second host made in the same test behaves like a restart.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "base/Console.h"
#include "base/ManualClock.h"
#include "core/MemoryStorage.h"
#include "host/DesktopHost.h"

namespace mirelux {
namespace {

// A UI that records what was shown and lets the test press its buttons.
class FakeUi : public DesktopHostUi {
 public:
  void showLogin(std::function<void()> logIn, std::function<void()> closed) override {
    ++logins;
    // The callbacks are kept, not called, so each test decides when the player acts. Every panel
    // overwrites close, so it always belongs to the one shown last.
    pressLogIn = std::move(logIn);
    close = std::move(closed);
  }
  void showProfile(const Profile& p, std::function<void()> closed) override {
    profile = p;
    ++profiles;
    close = std::move(closed);
  }
  void showPetBook(const std::string& list, std::function<void()> closed) override {
    petBook = list;
    close = std::move(closed);
  }
  void showPanel(Panel p, std::function<void()> closed) override {
    panels.push_back(p);
    close = std::move(closed);
  }
  void showToast(const std::string& m) override { toasts.push_back(m); }

  int logins = 0, profiles = 0;
  Profile profile;
  std::string petBook;
  std::vector<Panel> panels;
  std::vector<std::string> toasts;
  std::function<void()> pressLogIn, close;
};

class DesktopHostTest : public ::testing::Test {
 protected:
  // The daily reward depends on the calendar day, so the time zone is fixed to keep the machine's
  // own from moving midnight.
  void SetUp() override { setenv("TZ", "UTC", 1); }
  // Makes a host over the same clock and storage and takes its functions afresh, since the earlier
  // ones belong to the previous host. With host = start() the new host is built before the old one
  // is destroyed, so a state saved only on destruction could come too late.
  std::unique_ptr<DesktopHost> start() {
    auto h = std::make_unique<DesktopHost>(clock, storage, console, 300);
    h->setUi(&ui);
    fns = h->functions();
    fns.registerSignin([this](long long g) { rewards.push_back(g); });
    return h;
  }
  // Of the two pets only the one with state 2 counts as met, so the profile shows 1 of 2. The 42
  // is the gold that the profile shows.
  void openMine(int autoLogin) {
    fns.openMine(autoLogin, R"([{"petId":1,"petState":2},{"petId":2,"petState":0}])", 42,
                 [this](const std::string& t) { answers.push_back(t); });
  }

  ManualClock clock{1'700'000'000};  // 2023-11-14 22:13:20 UTC
  MemoryStorage storage;
  CapturingConsole console;
  FakeUi ui;
  HostFunctions fns;
  std::vector<long long> rewards;
  std::vector<std::string> answers;
};

TEST_F(DesktopHostTest, StartsLoggedOutAndTheQuietCheckShowsNothing) {
  auto host = start();
  EXPECT_EQ(fns.userLoginStatus(), 0);
  // With 2 a logged-out player sees no login panel and the game gets no answer at all, whereas 0
  // and 1 open the panel.
  openMine(2);
  EXPECT_EQ(ui.logins, 0);
  EXPECT_TRUE(answers.empty());
  EXPECT_TRUE(rewards.empty());
}

TEST_F(DesktopHostTest, LoggingInRewardsOncePerDayAndLastsAcrossRestarts) {
  auto host = start();
  openMine(0);
  ASSERT_EQ(ui.logins, 1);
  ui.pressLogIn();
  EXPECT_EQ(fns.userLoginStatus(), 1);
  EXPECT_EQ(answers, std::vector<std::string>{""});
  EXPECT_EQ(rewards, std::vector<long long>{300});

  // Restart on the same day: logged in, the quiet check gives no second reward.
  host = start();
  EXPECT_EQ(fns.userLoginStatus(), 1);
  openMine(2);
  EXPECT_EQ(rewards.size(), 1u);
  // The quiet check still answers a logged-in player, though it brings no second reward that day.
  EXPECT_EQ(answers.size(), 2u);

  // The next calendar day the quiet check at start gives the day's reward.
  clock.advance(24 * 3600);
  host = start();
  openMine(2);
  EXPECT_EQ(rewards, (std::vector<long long>{300, 300}));
}

TEST_F(DesktopHostTest, ClosingTheLoginPanelAnswersNoChange) {
  auto host = start();
  openMine(1);
  ASSERT_EQ(ui.logins, 1);
  ui.close();
  // Closing without logging in still sends one answer, an empty one, so the caller is not left
  // waiting.
  EXPECT_EQ(answers, std::vector<std::string>{""});
  EXPECT_EQ(fns.userLoginStatus(), 0);
  EXPECT_TRUE(rewards.empty());
}

TEST_F(DesktopHostTest, ProfileShowsGoldAndPetsMetAndAnswersTheScriptedState) {
  auto host = start();
  host->setLoggedIn(true);
  // The scripted answer is held until the profile closes and is then used up: the second visit
  // answers with an empty string.
  host->setNextAnswer(R"({"gold":5})");
  openMine(0);
  ASSERT_EQ(ui.profiles, 1);
  EXPECT_EQ(ui.profile.gold, 42);
  EXPECT_EQ(ui.profile.petsMet, 1);
  EXPECT_EQ(ui.profile.petsTotal, 2);
  EXPECT_TRUE(answers.empty()) << "the answer waits until the profile is closed";
  ui.close();
  EXPECT_EQ(answers, std::vector<std::string>{R"({"gold":5})"});
  openMine(0);
  ui.close();
  EXPECT_EQ(answers.back(), "") << "a scripted state answers one call only";
}

TEST_F(DesktopHostTest, PanelsAndPetBookCallBackWhenClosed) {
  auto host = start();
  int done = 0;
  fns.openCommunity([&] { ++done; });
  ui.close();
  fns.openPetBooks("[]", [&] { ++done; });
  EXPECT_EQ(ui.petBook, "[]");
  ui.close();
  fns.openAbout();
  // The about panel takes no callback, so only the community panel and the pet book are counted.
  // The pet book has its own UI call and does not appear in the list of panels.
  EXPECT_EQ(done, 2);
  EXPECT_EQ(ui.panels,
            (std::vector<DesktopHostUi::Panel>{DesktopHostUi::Panel::Community, DesktopHostUi::Panel::About}));
}

TEST_F(DesktopHostTest, AForeignStateFileStartsLoggedOut) {
  // Valid JSON, but the flag is a string and not a boolean. The host falls back to logged out and
  // leaves a note on the console.
  storage.files[DesktopHost::STATE_FILE] = "{\"loggedIn\": \"yes\"}";
  auto host = start();
  EXPECT_EQ(fns.userLoginStatus(), 0);
  EXPECT_FALSE(console.diags.empty());
}

TEST_F(DesktopHostTest, ThePlayersStateArrivesBeforeTheDaysReward) {
  auto host = start();
  std::vector<std::string> order;
  // Takes the place of the fixture's reward listener, so that the state and the reward land in one
  // list and their order can be compared.
  fns.registerSignin([&](long long) { order.push_back("reward"); });
  host->setNextAnswer(R"({"gold":5})");
  fns.openMine(0, "[]", 0, [&](const std::string& t) { order.push_back("state " + t); });
  ui.pressLogIn();
  EXPECT_EQ(order, (std::vector<std::string>{R"(state {"gold":5})", "reward"}));
}

TEST_F(DesktopHostTest, ScriptedSigninReachesTheGame) {
  auto host = start();
  host->reportSignin(5);
  EXPECT_EQ(rewards, std::vector<long long>{5});
}

}  // namespace
}  // namespace mirelux
