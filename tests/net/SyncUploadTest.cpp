#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include <httplib.h>

#include "LocalServer.h"
#include "core/DataManager.h"
#include "core/FileStorage.h"
#include "core/NetWorkManager.h"
#include "core/OnlineState.h"
#include "support/TestWorld.h"

namespace mirelux {
namespace {

using nlohmann::json;
using test::LocalServer;
using test::pumpUntil;
using test::ScratchDir;
using test::TestWorld;

// The game's event upload with the real client against a real server on loopback.
struct Game {
  // Logged in to `server` when one is given, as the host does at login.
  Game(const std::string& serverUrl, Storage* storage = nullptr, std::string ssid = "player-1",
       LocalServer* server = nullptr)
      : session(server ? server->login(ssid) : LocalServer::Session{}), world(options(storage, std::move(ssid))) {
    world.registry().services.settings.serverUrl = serverUrl;
  }
  Game(LocalServer& server, Storage* storage = nullptr, std::string ssid = "player-1")
      : Game(server.baseUrl(), storage, std::move(ssid), &server) {}
  TestWorld::Options options(Storage* storage, std::string ssid) {
    TestWorld::Options o;
    o.http = &http;
    o.storage = storage;
    o.host.userLoginStatus = [this] { return loggedIn; };
    o.host.getSSID = [ssid] { return ssid; };
    o.host.getCheck = [this] { return session.check; };
    o.host.getVerify = [this] { return session.verify; };
    return o;
  }
  DataManager& dm() { return *world.registry().dataManager; }
  // One tick of the settlement's timer once a failed post's wait is over, then frames
  // until the post has its answer.
  bool tick() {
    world.clock.advance(UploadBackoff::MAX_WAIT);
    dm().sendSyncToServer();
    return pumpUntil(http, [this] { return !dm().isSend(); });
  }
  bool drain(int maxTicks) {
    for (int k = 0; k < maxTicks && !dm().SyncData().empty(); ++k)
      if (!tick()) return false;
    return dm().SyncData().empty();
  }

  int loggedIn = 1;
  LocalServer::Session session;
  CurlHttp http;
  TestWorld world;
};

TEST(SyncUpload, LoggedOutQueueWaitsThenDrainsInOrderToTheServer) {
  LocalServer server;
  Game game(server);
  game.loggedIn = 0;
  game.dm().buyFood_toServer(1001, 100, 70, 0, 3, 10);
  auto fate = std::make_shared<Fate>();
  fate->catbox.push_back(FoodInterval{11, 500, true, 1001, false});
  fate->place(2).push_back(PlaceInterval{11, 40, true, 2002, 3001, 2, false});
  game.dm().putFood_toServer(1001, 3, 2, fate, 11);
  game.dm().signin_toServer(70, 75, 12);
  game.tick();
  EXPECT_EQ(server.game->requestsSeen(), 0u);

  game.loggedIn = 1;
  for (std::size_t sent = 1; sent <= 3; ++sent) {
    ASSERT_TRUE(game.tick());
    EXPECT_EQ(server.game->requestsSeen(), sent);  // one record per tick
    EXPECT_EQ(game.dm().SyncData().size(), 3 - sent);
  }
  auto stored = server.recordsOf("player-1");
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[0].at("name"), "buy_food");
  EXPECT_EQ(stored[1].at("name"), "place_food");
  EXPECT_EQ(stored[1].at("fate").at("2").at(0).at("petId"), 2002);
  EXPECT_EQ(stored[2].at("name"), "signin");
  EXPECT_EQ(stored[2].at("after").at("gold"), 75);
}

TEST(SyncUpload, EachKindOfFailureKeepsTheRecordAndClearsIsSend) {
  // A server whose every answer is a page, not the game's JSON.
  httplib::Server page;
  page.Post("/api/sync/add", [](const httplib::Request&, httplib::Response& r) {
    r.set_content("<html>maintenance</html>", "text/html");
  });
  const int pagePort = page.bind_to_any_port("127.0.0.1");
  std::thread pageThread([&] { page.listen_after_bind(); });
  while (!page.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  server::ServerOptions failing;
  failing.failEvery = 1;
  server::ServerOptions refusing;
  refusing.refuseWith = 3;
  LocalServer status500(failing), ret3(refusing);
  struct Case {
    const char* what;
    std::string url;
    std::string message;
  };
  const Case cases[] = {
      {"status 500", status500.baseUrl(), "连接服务器失败"},
      {"ret 3", ret3.baseUrl(), "refused by --refuse-with"},
      {"not JSON", "http://127.0.0.1:" + std::to_string(pagePort) + "/", NetWorkManager::NOT_AN_OBJECT},
      {"connection refused", "http://127.0.0.1:" + std::to_string(test::closedPort()) + "/", "Failed to connect"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LocalServer* ours = c.url == status500.baseUrl() ? &status500 : c.url == ret3.baseUrl() ? &ret3 : nullptr;
    Game game(c.url, nullptr, "player-1", ours);
    game.dm().foodEmpty_toServer(1);
    game.dm().foodEmpty_toServer(2);
    std::string seen;
    game.dm().network().requestData(DataManager::SYNC_PATH, {json{{"sync", game.dm().SyncData().front().toJson()}}, {}},
                                    nullptr, [&](const std::string& m) { seen = m; });
    ASSERT_TRUE(pumpUntil(game.http, [&] { return !seen.empty(); }));
    EXPECT_NE(seen.find(c.message), std::string::npos) << seen;

    ASSERT_TRUE(game.tick());
    EXPECT_FALSE(game.dm().isSend());
    ASSERT_EQ(game.dm().SyncData().size(), 2u);
    EXPECT_EQ(game.dm().SyncData().front().fields.at("synctime"), 1);
    EXPECT_TRUE(game.world.console.contains("发送失败，。。。。。。"));
  }
  page.stop();
  pageThread.join();
}

// The real client between the game and libcurl, with the time-out shortened: what the
// game asks for is kept, so the test sees it, and the transfer gives up after `shortMs`.
class ShortTimeoutHttp : public Http {
 public:
  ShortTimeoutHttp(CurlHttp& real, long shortMs) : real_(real), shortMs_(shortMs) {}
  RequestId post(FormPost request, Listener listener) override {
    asked.push_back(request.timeoutMs);
    request.timeoutMs = shortMs_;
    return real_.post(std::move(request), std::move(listener));
  }
  RequestId getToFile(FileGet request, Listener listener) override {
    asked.push_back(request.timeoutMs);
    request.timeoutMs = shortMs_;
    return real_.getToFile(std::move(request), std::move(listener));
  }
  void cancel(RequestId id) override { real_.cancel(id); }
  void poll() override { real_.poll(); }
  std::size_t openRequests() const override { return real_.openRequests(); }

  std::vector<long> asked;  // the time-out of each request, as the game gave it

 private:
  CurlHttp& real_;
  long shortMs_;
};

// The game gives each post 10 seconds; a server slower than that loses the post and the
// log keeps the record. The server here is slower than the shortened time-out only, so
// the test takes a fraction of a second.
TEST(SyncUpload, ATimedOutPostKeepsTheRecord) {
  server::ServerOptions slow;
  slow.delayMs = 5000;  // released at once when the server stops
  LocalServer server(slow);
  CurlHttp curl;
  ShortTimeoutHttp http(curl, 300);
  TestWorld::Options o;
  o.http = &http;
  o.host.userLoginStatus = [] { return 1; };
  o.host.getSSID = [] { return std::string("player-1"); };
  const LocalServer::Session session = server.login("player-1");
  o.host.getCheck = [&session] { return session.check; };
  o.host.getVerify = [&session] { return session.verify; };
  TestWorld world(o);
  world.registry().services.settings.serverUrl = server.baseUrl();
  DataManager& dm = *world.registry().dataManager;

  dm.foodEmpty_toServer(1);
  const auto start = std::chrono::steady_clock::now();
  dm.sendSyncToServer();
  ASSERT_TRUE(pumpUntil(
      curl, [&] { return !dm.isSend(); }, std::chrono::milliseconds(4000)));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(4000));
  EXPECT_EQ(http.asked, std::vector<long>{NetWorkManager::TIMEOUT_MS});
  EXPECT_EQ(NetWorkManager::TIMEOUT_MS, 10000);
  EXPECT_EQ(dm.SyncData().size(), 1u);
  EXPECT_EQ(server.store.list("player-1").size(), 0u);
  EXPECT_TRUE(world.console.contains("timed out"));
  EXPECT_TRUE(world.console.contains("发送失败，。。。。。。"));
}

// Every second reply is lost after the server stored the record: the retry of the same
// record is stored once.
TEST(SyncUpload, ALostReplyDoesNotStoreARecordTwice) {
  server::ServerOptions lossy;
  lossy.failEvery = 2;
  LocalServer server(lossy);
  Game game(server);
  for (int k = 1; k <= 4; ++k) game.dm().petCome_toServer(2000 + k, 2, 2, k);
  ASSERT_TRUE(game.drain(20));
  EXPECT_GT(server.game->requestsSeen(), 4u);
  auto stored = server.recordsOf("player-1");
  ASSERT_EQ(stored.size(), 4u);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(stored[k].at("petId"), 2001 + k);
}

// A client without a session (or with the host's defaults) stores nothing and keeps its
// record for the next tick.
TEST(SyncUpload, WithoutASessionNothingIsStoredAndTheRecordWaits) {
  LocalServer server;
  Game game(server.baseUrl(), nullptr, "player-1");
  game.dm().foodEmpty_toServer(5);
  ASSERT_TRUE(game.tick());
  EXPECT_EQ(game.dm().SyncData().size(), 1u);
  EXPECT_TRUE(game.world.console.contains("answered HTTP status 401"));
  EXPECT_EQ(server.store.count(), 0);
  game.session = server.login("player-1");
  ASSERT_TRUE(game.drain(3));
  EXPECT_EQ(server.recordsOf("player-1").size(), 1u);
}

TEST(SyncUpload, PlayersAreKeptApart) {
  LocalServer server;
  Game first(server, nullptr, "alice");
  Game second(server, nullptr, "bob");
  first.dm().foodEmpty_toServer(5);
  second.dm().foodEmpty_toServer(5);
  ASSERT_TRUE(first.drain(3));
  ASSERT_TRUE(second.drain(3));
  EXPECT_EQ(server.recordsOf("alice").size(), 1u);
  EXPECT_EQ(server.recordsOf("bob").size(), 1u);
}

// Killed without going to the background: the side file on disk still has every event.
TEST(SyncUpload, ARestartAfterAKillLosesNothing) {
  ScratchDir dir("restart");
  LocalServer server;
  {
    FileStorage disk(dir.path);
    Game game(server, &disk);
    for (int k = 1; k <= 12; ++k) game.dm().petLeave_toServer(2001, 3000 + k, 0, 1, k);
    ASSERT_TRUE(game.tick());  // one of them reaches the server before the kill
  }
  FileStorage disk(dir.path);
  Game game(server, &disk);
  game.dm().loadSyncData();
  ASSERT_EQ(game.dm().SyncData().size(), 11u);
  ASSERT_TRUE(game.drain(20));
  auto stored = server.recordsOf("player-1");
  ASSERT_EQ(stored.size(), 12u);
  for (int k = 0; k < 12; ++k) EXPECT_EQ(stored[k].at("giftId"), 3001 + k);
}

// Frames until the state kept online has settled: compared, and no upload open.
bool settleOnline(Game& game) {
  game.dm().sendSyncToServer();
  OnlineState& online = *game.dm().onlineState();
  return pumpUntil(game.http, [&] { return !online.uploading() && online.phase() != OnlineState::Phase::Comparing; });
}

void playSome(Game& game, std::int64_t gold, int pets) {
  GameState& gm = game.world.registry().GM;
  gm.GoldCount = gold;
  gm.PetsData.clear();
  for (int k = 0; k < pets; ++k) gm.PetsData.push_back(PetBookEntry{2001 + k, 2});
  game.dm().saveGameState();
}

// A device move through two data directories and a real server: the first device's
// saves go online; a second device with an empty directory, logged in as the same
// player, gets the collection back and its saves go online over it; the first device,
// saving over a state it has not seen, is refused and keeps its own, and nothing on
// either side is overwritten.
TEST(StateOnline, ANewDeviceGetsTheCollectionBackAndAStaleDeviceOverwritesNothing) {
  LocalServer server;
  ScratchDir dirA("device-a"), dirB("device-b");
  FileStorage diskA(dirA.path), diskB(dirB.path);
  Game a(server, &diskA, "mover");
  a.dm().initGameState();
  playSome(a, 1240, 14);
  ASSERT_TRUE(settleOnline(a));
  EXPECT_EQ(a.dm().onlineState()->phase(), OnlineState::Phase::InStep);
  playSome(a, 1300, 14);
  ASSERT_TRUE(settleOnline(a));
  const std::int64_t aChanges = a.world.registry().GM.Changes;
  auto online = server.store.state("mover");
  ASSERT_TRUE(online);
  EXPECT_EQ(online->changes, aChanges);
  EXPECT_EQ(a.dm().onlineState()->inStepAt(), aChanges);

  Game b(server, &diskB, "mover");
  b.dm().initGameState();
  EXPECT_EQ(b.world.registry().GM.GoldCount, 0);
  ASSERT_TRUE(settleOnline(b));
  const GameState& restored = b.world.registry().GM;
  EXPECT_EQ(restored.GoldCount, 1300);
  EXPECT_EQ(restored.PetsData.size(), 14u);
  EXPECT_EQ(restored.Changes, aChanges);
  EXPECT_EQ(diskB.read("UserFile.txt"), diskA.read("UserFile.txt")) << "the state file itself came over";
  playSome(b, 1500, 15);
  ASSERT_TRUE(settleOnline(b));
  EXPECT_EQ(server.store.state("mover")->changes, aChanges + 1);

  // Device A goes on from what it last saw online: refused, compared again, apart.
  playSome(a, 1400, 14);
  ASSERT_TRUE(settleOnline(a));
  a.world.clock.advance(OnlineState::RETRY_SECONDS);
  ASSERT_TRUE(settleOnline(a));
  EXPECT_EQ(a.dm().onlineState()->phase(), OnlineState::Phase::Differ);
  EXPECT_EQ(server.store.state("mover")->changes, aChanges + 1) << "B's state stays online";
  EXPECT_EQ(a.world.registry().GM.GoldCount, 1400) << "A's state stays on A";
  EXPECT_TRUE(diskA.exists(OnlineState::SERVER_COPY)) << "the online copy is kept beside it";

  // A restart of B that finds its directory as it left it is in step at once.
  Game again(server, &diskB, "mover");
  again.dm().initGameState();
  EXPECT_EQ(again.world.registry().GM.GoldCount, 1500);
  ASSERT_TRUE(settleOnline(again));
  EXPECT_EQ(again.dm().onlineState()->phase(), OnlineState::Phase::InStep);
  EXPECT_FALSE(again.dm().onlineState()->uploading());
}

// Saves while an upload is open wait for it; then only the newest goes.
TEST(StateOnline, SavesWhileAnUploadIsOpenSendOnlyTheNewest) {
  LocalServer server;
  ScratchDir dir("coalesce");
  FileStorage disk(dir.path);
  Game game(server, &disk, "saver");
  game.dm().initGameState();
  ASSERT_TRUE(settleOnline(game));
  const auto before = server.game->requestsSeen();
  for (int k = 1; k <= 5; ++k) playSome(game, 100 * k, k);
  EXPECT_TRUE(game.dm().onlineState()->uploading());
  ASSERT_TRUE(settleOnline(game));
  EXPECT_EQ(server.store.state("saver")->changes, game.world.registry().GM.Changes);
  EXPECT_EQ(game.dm().onlineState()->inStepAt(), game.world.registry().GM.Changes);
  EXPECT_EQ(server.game->requestsSeen(), before) << "no event record was posted by the state's uploads";
}

// Two devices of one player whose states went apart: B saved online over the state A
// last saw there, and A played on. A is left to choose.
struct ApartDevices {
  ApartDevices() : diskA(dirA.path), diskB(dirB.path), a(server, &diskA, "chooser"), b(server, &diskB, "chooser") {
    a.dm().initGameState();
    playSome(a, 1240, 14);
    settleOnline(a);
    b.dm().initGameState();
    settleOnline(b);
    playSome(b, 900, 16);
    settleOnline(b);
    playSome(a, 1300, 14);
    settleOnline(a);
    a.world.clock.advance(OnlineState::RETRY_SECONDS);
    settleOnline(a);
  }
  LocalServer server;
  ScratchDir dirA{"apart-a"}, dirB{"apart-b"};
  FileStorage diskA, diskB;
  Game a, b;
};

TEST(StateOnline, ChoosingTheOnlineStateKeepsThisDevicesAside) {
  ApartDevices d;
  OnlineState& online = *d.a.dm().onlineState();
  ASSERT_EQ(online.phase(), OnlineState::Phase::Differ);
  ASSERT_TRUE(online.here() && online.online());
  EXPECT_EQ(online.here()->state.GoldCount, 1300);
  EXPECT_EQ(online.online()->state.GoldCount, 900);
  EXPECT_EQ(online.online()->state.PetsData.size(), 16u);
  const auto mine = d.diskA.read("UserFile.txt");
  const auto serverBefore = d.server.store.state("chooser");

  auto aside = online.choose(OnlineState::Choice::Online);
  ASSERT_TRUE(aside);
  EXPECT_EQ(aside->rfind("UserFile.txt.other-", 0), 0u) << *aside;
  EXPECT_EQ(d.diskA.read(*aside), mine) << "this device's state is kept aside whole";
  EXPECT_EQ(d.a.world.registry().GM.GoldCount, 900);
  EXPECT_EQ(d.a.world.registry().GM.PetsData.size(), 16u);
  EXPECT_EQ(d.diskA.read("UserFile.txt"), d.diskB.read("UserFile.txt"));
  EXPECT_FALSE(d.diskA.exists(OnlineState::SERVER_COPY));
  EXPECT_EQ(online.phase(), OnlineState::Phase::InStep);
  EXPECT_EQ(d.server.store.state("chooser")->content, serverBefore->content) << "the online state is untouched";
  EXPECT_FALSE(online.choose(OnlineState::Choice::Online)) << "nothing more to choose";

  // Playing on from the chosen state goes online over it.
  playSome(d.a, 950, 16);
  ASSERT_TRUE(settleOnline(d.a));
  EXPECT_EQ(d.server.store.state("chooser")->changes, d.a.world.registry().GM.Changes);
}

TEST(StateOnline, ChoosingThisDevicesStateKeepsTheOnlineOneAsideAndReplacesItOnline) {
  ApartDevices d;
  OnlineState& online = *d.a.dm().onlineState();
  ASSERT_EQ(online.phase(), OnlineState::Phase::Differ);
  const auto serverBefore = d.server.store.state("chooser");

  auto aside = online.choose(OnlineState::Choice::ThisDevice);
  ASSERT_TRUE(aside);
  EXPECT_EQ(d.diskA.read(*aside), d.diskB.read("UserFile.txt")) << "the online state is kept here whole";
  EXPECT_EQ(d.a.world.registry().GM.GoldCount, 1300);
  ASSERT_TRUE(settleOnline(d.a));
  const auto after = d.server.store.state("chooser");
  EXPECT_GT(after->changes, serverBefore->changes) << "the chosen state is the newer one now";
  EXPECT_EQ(after->changes, d.a.world.registry().GM.Changes);

  // Device B, starting again, finds the online state moved past its own: apart, not overwritten.
  Game b(d.server, &d.diskB, "chooser");
  b.dm().initGameState();
  ASSERT_TRUE(settleOnline(b));
  EXPECT_EQ(b.dm().onlineState()->phase(), OnlineState::Phase::Differ);
  EXPECT_EQ(b.world.registry().GM.GoldCount, 900);
  EXPECT_EQ(d.server.store.state("chooser")->changes, after->changes);
}

// A new device that saved before its first login (the day's reward) takes the online
// state and keeps what it began aside.
TEST(StateOnline, ANewDeviceThatSavedBeforeItsFirstLoginKeepsThatAsideAndTakesTheOnlineState) {
  LocalServer server;
  ScratchDir dirA("early-a"), dirB("early-b");
  FileStorage diskA(dirA.path), diskB(dirB.path);
  Game a(server, &diskA, "early");
  a.dm().initGameState();
  playSome(a, 1240, 14);
  ASSERT_TRUE(settleOnline(a));

  Game b(server, &diskB, "early");
  b.dm().initGameState();
  playSome(b, 20, 0);
  const auto begun = diskB.read("UserFile.txt");
  ASSERT_TRUE(settleOnline(b));
  EXPECT_EQ(b.world.registry().GM.GoldCount, 1240);
  EXPECT_EQ(b.dm().onlineState()->phase(), OnlineState::Phase::InStep);
  int kept = 0;
  for (const auto& name : diskB.list())
    if (name.rfind("UserFile.txt.other-", 0) == 0) {
      ++kept;
      EXPECT_EQ(diskB.read(name), begun);
    }
  EXPECT_EQ(kept, 1);
}

}  // namespace
}  // namespace mirelux
