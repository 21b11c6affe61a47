// Two players on one device, with the desktop host's logins and the real game server on
// loopback: player A's records queued before the host switched to player B go out only
// under A's session, once A is back; B's go out under B's meanwhile.
#include <gtest/gtest.h>

#include <set>

#include "base/ManualClock.h"
#include "core/DataManager.h"
#include "core/NetWorkManager.h"
#include "core/RecordOwners.h"
#include "core/SyncManager.h"
#include "host/DesktopHost.h"
#include "net/LocalServer.h"
#include "support/TestWorld.h"

namespace mirelux {
namespace {

using nlohmann::json;
using test::LocalServer;
using test::pumpUntil;
using test::TestWorld;

constexpr std::int64_t START = 1'800'000'000;

// One device: a desktop host per player (each with its own login, as a host application
// keeps one per account) behind the one set of bridge functions the game was given; a
// switch logs the one player out and the other in, as the host's login screen does.
struct Device {
  explicit Device(LocalServer& server)
      : hostClock(START),
        hostA(hostClock, hostFileA, hostConsole, 100),
        hostB(hostClock, hostFileB, hostConsole, 100),
        a(hostA.functions()),
        b(hostB.functions()),
        world(options()) {
    world.registry().services.settings.serverUrl = server.baseUrl();
    hostA.useServer(&http, server.baseUrl());
    hostB.useServer(&http, server.baseUrl());
  }
  HostFunctions& current() { return onA ? a : b; }
  TestWorld::Options options() {
    TestWorld::Options o;
    o.clock = START;
    o.http = &http;
    o.host.openMine = [this](int autoLogin, const std::string& pets, long long gold, HostFunctions::TextCallback cb) {
      current().openMine(autoLogin, pets, gold, std::move(cb));
    };
    o.host.registerSignin = [this](std::function<void(long long)> cb) {
      a.registerSignin(cb);
      b.registerSignin(cb);
    };
    o.host.registerDailySignin = [this](std::function<void(long long, std::int64_t)> cb) {
      a.registerDailySignin(cb);
      b.registerDailySignin(cb);
    };
    o.host.userLoginStatus = [this] { return current().userLoginStatus(); };
    o.host.getSSID = [this] { return current().getSSID(); };
    o.host.getCheck = [this] { return current().getCheck(); };
    o.host.getVerify = [this] { return current().getVerify(); };
    return o;
  }
  DataManager& dm() { return *world.registry().dataManager; }
  DesktopHost& host() { return onA ? hostA : hostB; }

  // The host's login screen: the player logged in now logs out, `toA` logs in, and the
  // game's login call is answered with that player's state (`state`, or "" for none).
  void switchTo(bool toA, const std::string& state) {
    host().setLoggedIn(false);
    onA = toA;
    host().setLoggedIn(true);
    host().finishLogin(10000);
    ASSERT_TRUE(host().hasSession());
    host().setNextAnswer(state);
    dm().login(0);
  }
  // Ticks of the settlement's timer, each with the frames until its requests have their
  // answers, until the logged-in player has nothing more to post.
  void drain() {
    for (int k = 0; k < 40 && RecordOwners::nextFor(dm().SyncData(), dm().network().sessionPlayer()); ++k) {
      world.clock.advance(UploadBackoff::MAX_WAIT);
      dm().sendSyncToServer();
      ASSERT_TRUE(pumpUntil(http, [this] { return !dm().isSend() && http.openRequests() == 0; }));
    }
  }
  // The records of the log made from `player`'s state, as the server keeps them.
  std::vector<json> queuedOf(const std::string& player) {
    std::vector<json> out;
    for (const auto& r : dm().SyncData())
      if (r.owner == player) out.push_back(r.toJson());
    return out;
  }

  CurlHttp http;
  ManualClock hostClock;
  MemoryStorage hostFileA, hostFileB;  // each player's login, kept by the host
  CapturingConsole hostConsole;
  DesktopHost hostA, hostB;
  HostFunctions a, b;
  bool onA = true;
  TestWorld world;
};

TEST(PlayerSwitchUpload, EachPlayersRecordsAreFiledUnderThatPlayerOnlyNoneLostNoneTwice) {
  LocalServer server;
  Device d(server);
  const std::string ssidA = d.hostA.ssid(), ssidB = d.hostB.ssid();
  ASSERT_NE(ssidA, ssidB);

  // Player A logs in at start and plays: the day's reward, a sign-in, a pet that leaves.
  d.hostA.setLoggedIn(true);
  d.hostA.finishLogin(10000);
  d.dm().initGameState();
  d.dm().login(2);
  d.hostA.reportSignin(7);
  const std::int64_t now = d.world.clock.now();
  d.world.registry().GM.fate->place(1) = {{now - 100, now + 5, true, 7, 3, 2, true}};
  d.world.registry().syncManager->syncOnStart();
  d.world.clock.set(now + 10);

  // Before anything went out, the host switches to B, handing over B's state: A's island
  // is settled first, its departure queued as A's.
  d.switchTo(false, R"({"gold":40})");
  const std::vector<json> ofA = d.queuedOf(ssidA);
  ASSERT_GE(ofA.size(), 3u) << "the reward, the sign-in and the departure";
  EXPECT_EQ(ofA.back().at("name"), "pet_leave");
  EXPECT_EQ(d.dm().SyncData().size(), ofA.size());

  // B plays and the queue flows for B past A's held records.
  d.hostB.reportSignin(3);
  d.hostB.reportSignin(4);
  const std::vector<json> ofB = d.queuedOf(ssidB);
  ASSERT_EQ(ofB.size(), 2u);
  d.drain();
  EXPECT_EQ(server.recordsOf(ssidB), ofB) << "B's records, in order, once each";
  EXPECT_TRUE(server.recordsOf(ssidA).empty()) << "nothing of A's under B's session, nor yet under A's";
  EXPECT_EQ(d.queuedOf(ssidA), ofA) << "A's records held, in order";

  // A logs in again on this device: A's held records drain under A's session.
  d.switchTo(true, R"({"gold":17})");
  d.drain();
  EXPECT_EQ(server.recordsOf(ssidA), ofA) << "A's records, in order, once each";
  EXPECT_EQ(server.recordsOf(ssidB), ofB) << "B's unchanged";
  EXPECT_TRUE(d.dm().SyncData().empty()) << "none left";
  std::set<std::string> seen;
  for (const auto* list : {&ofA, &ofB})
    for (const auto& r : *list) EXPECT_TRUE(seen.insert(r.dump()).second) << "a record made twice: " << r.dump();
}

}  // namespace
}  // namespace mirelux
