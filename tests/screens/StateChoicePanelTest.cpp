// Which island to keep, when this device's state and the one saved online went apart.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/layer/StateChoicePanel.h"
#include "core/Base64.h"
#include "core/DataManager.h"
#include "core/OnlineState.h"
#include "engine/Text.h"
#include "screens/ScreenTestSupport.h"
#include "screens/ScreenshotCompare.h"
#include "support/FakeHttp.h"

namespace mirelux::test {
namespace {

constexpr std::int64_t T = 1'700'000'000;

// The one file kept aside as "UserFile.txt.other-<time>", read back.
std::optional<std::string> keptAside(GameRun& run) {
  std::optional<std::string> out;
  for (const auto& name : run.storage().list())
    if (name.rfind("UserFile.txt.other-", 0) == 0) {
      if (out) return std::nullopt;  // more than one
      out = run.storage().read(name);
    }
  return out;
}

void play(Registry& r, std::int64_t gold, int pets, std::int64_t lastPlayed) {
  r.GM.GoldCount = gold;
  r.GM.PetsData.clear();
  for (int k = 0; k < pets; ++k) r.GM.PetsData.push_back(PetBookEntry{k + 1, 2});
  r.GM.SettledUntil = lastPlayed;
  r.dataManager->saveGameState();
}

// The game on the main island with a state saved online (900 gold, 16 pets, played two
// hours ago, 40 changes) that this device's (1,240 gold, 14 pets, now), last in step at
// change 2, went apart from: the panel is open.
struct ApartRun {
  ApartRun() : run(options()) {
    toMainIsland(run);
    Registry& r = run.registry();
    play(r, 900, 16, T - 2 * 3600);
    onlineBytes = *run.storage().read("UserFile.txt");
    play(r, 1240, 14, T);
    // This device was in step with the server once (it is no new device).
    run.storage().writeAtomic(OnlineState::FILE, R"({"changes":2})");
    r.services.http = &http;
    r.dataManager->onlineState()->tick();
    const std::string reply =
        R"({"ret":0,"msg":"","res":{"ssid":"x","changes":40,"saved":1,"state":")" + base64Encode(onlineBytes) + "\"}}";
    http.complete(200, reply);
    http.poll();
  }
  static GameRun::Options options() {
    GameRun::Options o = freshOptions(returning());
    o.clock = T;
    return o;
  }
  FakeHttp http;  // outlives the game, which cancels its open requests as it goes
  GameRun run;
  std::string onlineBytes;
};

TEST(StateChoicePanel, ShowsBothStatesAndTakingTheOnlineOneKeepsThisDevicesAside) {
  ApartRun a;
  Node* panel = a.run.visible(StateChoicePanel::NAME);
  ASSERT_NE(panel, nullptr) << "no choice for two states that went apart";
  const auto texts = textsUnder(*panel);
  const auto has = [&](const std::string& s) { return std::find(texts.begin(), texts.end(), s) != texts.end(); };
  EXPECT_TRUE(has("this device: 1,240 gold, 14 pets, just now"));
  EXPECT_TRUE(has("saved online: 900 gold, 16 pets, 2 hours ago"));
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "newer"), 1);
  const auto shot = std::filesystem::path(MIRELUX_BUILD_DIR) / "test-output" / "screens" / "state-choice.png";
  a.run.script("screenshot " + shot.string());
  EXPECT_EQ(compareWithReference(shot, "state-choice.png"), "");
  const std::string mine = *a.run.storage().read("UserFile.txt");

  a.run.script(std::string("tap ") + StateChoicePanel::ONLINE_NAME);
  EXPECT_EQ(a.run.visible(StateChoicePanel::NAME), nullptr);
  EXPECT_EQ(a.run.registry().GM.GoldCount, 900);
  EXPECT_EQ(a.run.storage().read("UserFile.txt"), a.onlineBytes);
  EXPECT_EQ(keptAside(a.run), mine) << "this device's is kept";
}

TEST(StateChoicePanel, KeepingThisDevicesStateKeepsTheOnlineOneAside) {
  ApartRun a;
  ASSERT_NE(a.run.visible(StateChoicePanel::NAME), nullptr);
  a.run.script(std::string("tap ") + StateChoicePanel::HERE_NAME);
  EXPECT_EQ(a.run.visible(StateChoicePanel::NAME), nullptr);
  EXPECT_EQ(a.run.registry().GM.GoldCount, 1240);
  EXPECT_GT(a.run.registry().GM.Changes, 40) << "saved again above the online counter";
  EXPECT_EQ(keptAside(a.run), a.onlineBytes);
  EXPECT_EQ(a.run.registry().dataManager->onlineState()->phase(), OnlineState::Phase::InStep);
}

}  // namespace
}  // namespace mirelux::test
