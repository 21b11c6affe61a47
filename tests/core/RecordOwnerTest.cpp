// Each queued record belongs to the player whose state the game was when it was made,
// and goes out only under that player's session: another player's records wait in the
// log, in their order, and the logged-in player's go on past them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "core/DataManager.h"
#include "core/DeadLetters.h"
#include "core/KeyValueFile.h"
#include "core/MemoryStorage.h"
#include "core/NetWorkManager.h"
#include "core/SyncLogFile.h"
#include "core/SyncManager.h"
#include "support/FakeHttp.h"
#include "support/TestWorld.h"

namespace mirelux {
namespace {

using nlohmann::json;
using test::FakeHttp;
using test::TestWorld;

EventRecord emptyBox(std::int64_t time) {
  EventRecord r;
  r.fields = json{{"name", "food_empty"}, {"type", 5}, {"synctime", time}};
  return r;
}

// A game on `storage` whose host names the player logged in (`player`) and keeps the
// login callback the game hands it.
struct Device {
  explicit Device(Storage* storage = nullptr) : world(options(storage)) {}
  TestWorld::Options options(Storage* storage) {
    TestWorld::Options o;
    o.http = &http;
    o.storage = storage;
    o.host.userLoginStatus = [this] { return loggedIn; };
    o.host.getSSID = [this] { return player; };
    o.host.openMine = [this](int, const std::string&, long long, HostFunctions::TextCallback cb) {
      answer = std::move(cb);
    };
    return o;
  }
  DataManager& dm() { return *world.registry().dataManager; }
  GameState& gm() { return world.registry().GM; }
  // Ticks until no more records go out, the server taking every one; the synctimes
  // posted. The state kept online is not this test's: its requests find no server.
  std::vector<std::int64_t> drain() {
    std::vector<std::int64_t> posted;
    for (int k = 0; k < 20; ++k) {
      const std::size_t calls = http.calls.size();
      dm().sendSyncToServer();
      bool sent = false;
      for (std::size_t c = calls; c < http.calls.size(); ++c) {
        const auto& post = http.calls[c].post;
        if (post.url.find(DataManager::SYNC_PATH) == std::string::npos) {
          http.complete(503, "", http.calls[c].id);
          continue;
        }
        sent = true;
        EXPECT_NE(post.cookie.find("korvandel_ssid=" + player + ";"), std::string::npos) << post.cookie;
        posted.push_back(json::parse(post.fields.at(0).second).at("params").at("sync").at("synctime"));
        http.answerOk("{}", http.calls[c].id);
      }
      http.poll();
      if (!sent) break;
    }
    return posted;
  }
  std::vector<std::int64_t> queued() const {
    std::vector<std::int64_t> out;
    for (const auto& r : const_cast<Device*>(this)->dm().SyncData()) out.push_back(r.fields.at("synctime"));
    return out;
  }

  int loggedIn = 1;
  std::string player = "player-a";
  HostFunctions::TextCallback answer;
  FakeHttp http;
  TestWorld world;
};

// The log with each record's player, as a restart on a copy of the disk finds it.
std::vector<std::pair<std::int64_t, std::string>> ownersAfterRestart(const MemoryStorage& disk) {
  MemoryStorage copy = disk;
  Device restarted(&copy);
  restarted.dm().loadSyncData();
  std::vector<std::pair<std::int64_t, std::string>> out;
  for (const auto& r : restarted.dm().SyncData()) out.emplace_back(r.fields.at("synctime"), r.owner);
  return out;
}

std::vector<std::pair<std::int64_t, std::string>> ownersOf(const std::deque<EventRecord>& log) {
  std::vector<std::pair<std::int64_t, std::string>> out;
  for (const auto& r : log) out.emplace_back(r.fields.at("synctime"), r.owner);
  return out;
}

// Who posts what next: record k (synctime 100 + k) is made while the state is the
// player's named in `owners` ("" for nobody known); `player` is logged in and drains
// what it may, in order; then `other` logs in and drains the rest. After every step a
// restart finds the same log with the same players.
TEST(RecordOwner, EachPlayerPostsOnlyItsOwnRecordsInOrderAndTheOthersWait) {
  struct Case {
    const char* what;
    std::vector<std::string> owners;
    std::vector<std::int64_t> firstPosts;  // while player-a is logged in
    std::vector<std::int64_t> laterPosts;  // once player-b is
  };
  const Case cases[] = {
      {"one player's records, in order", {"player-a", "player-a", "player-a"}, {100, 101, 102}, {}},
      {"another player's records wait", {"player-b", "player-b"}, {}, {100, 101}},
      {"the logged-in player's records go past the held ones",
       {"player-b", "player-a", "player-b", "player-a", "player-b"},
       {101, 103},
       {100, 102, 104}},
      {"records of nobody known go under whoever is logged in",
       {"", "player-b", "", "player-a"},
       {100, 102, 103},
       {101}},
      {"a log of before records named their player: as it always went", {"", "", ""}, {100, 101, 102}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Device d;
    for (std::size_t k = 0; k < c.owners.size(); ++k) {
      d.gm().Owner = c.owners[k];
      d.dm().syncToServer(emptyBox(100 + static_cast<std::int64_t>(k)));
      EXPECT_EQ(d.dm().SyncData().back().owner, c.owners[k]) << "the state's player when the record was made";
    }
    d.gm().Owner = "player-a";
    d.loggedIn = 0;
    EXPECT_TRUE(d.drain().empty()) << "nothing goes out while nobody is logged in";
    d.loggedIn = 1;
    EXPECT_EQ(d.drain(), c.firstPosts);
    EXPECT_EQ(ownersAfterRestart(d.world.storage), ownersOf(d.dm().SyncData()));
    d.player = "player-b";
    EXPECT_EQ(d.drain(), c.laterPosts);
    EXPECT_TRUE(d.dm().SyncData().empty());
    EXPECT_TRUE(ownersAfterRestart(d.world.storage).empty());
  }
}

// A record of the logged-in player that the server refuses for good is set aside with
// its player, from its place behind another player's held record, which stays.
TEST(RecordOwner, ARefusedRecordBehindHeldOnesIsSetAsideWithItsPlayer) {
  Device d;
  d.gm().Owner = "player-b";
  d.dm().syncToServer(emptyBox(100));
  d.gm().Owner = "player-a";
  d.dm().syncToServer(emptyBox(101));
  d.dm().syncToServer(emptyBox(102));
  d.dm().sendSyncToServer();
  d.http.complete(400, R"({"ret":1,"msg":"sync.type is unknown"})");
  d.http.poll();
  ASSERT_EQ(DeadLetters::count(d.world.storage), 1u);
  const json kept = json::parse(*d.world.storage.read(DeadLetters::FILE));
  EXPECT_EQ(kept.at("record").at("synctime"), 101);
  EXPECT_EQ(kept.at("owner"), "player-a");
  EXPECT_EQ(d.queued(), (std::vector<std::int64_t>{100, 102}));
  EXPECT_EQ(d.drain(), (std::vector<std::int64_t>{102}));
  EXPECT_EQ(ownersAfterRestart(d.world.storage),
            (std::vector<std::pair<std::int64_t, std::string>>{{100, "player-b"}}));
  EXPECT_NE(d.dm().uploadStatus().find("1 record(s) queued, 1 of them held for players not logged in now"),
            std::string::npos)
      << d.dm().uploadStatus();
}

// Under the session of another player than the one asked for, a request is not sent.
TEST(RecordOwner, ARequestForOnePlayerIsNotSentUnderAnothersSession) {
  Device d;
  d.player = "player-b";
  std::string failure;
  d.dm().network().requestJudged(
      DataManager::SYNC_PATH, {json{{"sync", emptyBox(1).toJson()}}, {}}, nullptr,
      [&](const std::string& m, bool refused) {
        failure = m;
        EXPECT_FALSE(refused);
      },
      "player-a");
  EXPECT_EQ(failure, NetWorkManager::ANOTHER_PLAYER);
  EXPECT_TRUE(d.http.calls.empty());
}

// FNV-1a, as the journal's first line names the side file it continues.
std::string sideFileSum(const std::string& bytes) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

// Files written before records named their player read as they did (no player named:
// they go under whoever is logged in); records that name nobody are still written in
// exactly that form, and a player's name rides beside the record, not in it.
TEST(RecordOwner, LogFilesOfBeforeReadAsBeforeAndTheNewFormKeepsThePlayers) {
  const std::string side =
      R"({"sync1":{"name":"food_empty","synctime":1,"type":5},"sync2":{"name":"food_empty","synctime":2,"type":5}})"
      "\n";
  const std::string journal = R"({"journal":1,"size":)" + std::to_string(side.size()) + R"(,"sum":")" +
                              sideFileSum(side) + "\"}\n" +
                              R"({"add":{"name":"food_empty","synctime":3,"type":5}})"
                              "\n"
                              R"({"drop":1})"
                              "\n";
  MemoryStorage old;
  old.files[SyncLogFile::FILE] = side;
  old.files[SyncLogFile::JOURNAL] = journal;
  EXPECT_EQ(ownersAfterRestart(old), (std::vector<std::pair<std::int64_t, std::string>>{{2, ""}, {3, ""}}));
  {
    MemoryStorage copy = old;
    Device d(&copy);
    d.dm().loadSyncData();
    EXPECT_EQ(d.drain(), (std::vector<std::int64_t>{2, 3})) << "under the player logged in";
  }

  // The same records written now, naming nobody: the same bytes.
  Device fresh;
  fresh.loggedIn = 0;
  fresh.dm().syncToServer(emptyBox(1));
  fresh.dm().syncToServer(emptyBox(2));
  fresh.dm().saveSyncData();
  EXPECT_EQ(*fresh.world.storage.read(SyncLogFile::FILE), side);
  fresh.dm().syncToServer(emptyBox(3));
  fresh.loggedIn = 1;
  fresh.dm().sendSyncToServer();
  fresh.http.answerOk();
  fresh.http.poll();
  EXPECT_EQ(*fresh.world.storage.read(SyncLogFile::JOURNAL), journal);

  // Records that name their player: beside each record, in both files, and a record
  // posted past held ones is dropped from its own place.
  Device mixed;
  mixed.gm().Owner = "player-b";
  mixed.dm().syncToServer(emptyBox(10));
  mixed.gm().Owner = "";
  mixed.dm().syncToServer(emptyBox(11));
  mixed.dm().saveSyncData();
  const json sideMap = *readKeyValueFile(mixed.world.storage, SyncLogFile::FILE);
  EXPECT_EQ(sideMap.at("owner1"), "player-b");
  EXPECT_FALSE(sideMap.contains("owner2"));
  EXPECT_FALSE(sideMap.at("sync1").contains("owner"));
  mixed.gm().Owner = "player-a";
  mixed.dm().syncToServer(emptyBox(12));
  mixed.dm().syncToServer(emptyBox(13));
  mixed.dm().sendSyncToServer();  // 11 names nobody: it goes first
  mixed.http.answerOk();
  mixed.http.poll();
  mixed.dm().sendSyncToServer();  // 12, from the middle of the log
  mixed.http.answerOk();
  mixed.http.poll();
  const std::string lines = *mixed.world.storage.read(SyncLogFile::JOURNAL);
  EXPECT_NE(lines.find(R"("owner":"player-a")"), std::string::npos) << lines;
  EXPECT_NE(lines.find(R"({"at":1,"drop":1})"), std::string::npos) << lines;
  EXPECT_EQ(ownersAfterRestart(mixed.world.storage),
            (std::vector<std::pair<std::int64_t, std::string>>{{10, "player-b"}, {13, "player-a"}}));
}

// Whose state GM is: nobody's on a fresh install until a player logs in; a login that
// hands over another player's state makes it that player's, while what the old state
// settles on the way stays the old player's although the host already names the new
// one; a login that hands over nothing leaves the state whose it was. Kept in the state
// file across a restart.
TEST(RecordOwner, ARecordIsThePlayersWhoseStateTheGameWasWhenItWasMade) {
  Device d;
  d.loggedIn = 0;
  d.dm().initGameState();
  EXPECT_EQ(d.gm().Owner, "");
  d.dm().signin_toServer(0, 5, d.world.clock.now());
  EXPECT_EQ(d.dm().SyncData().back().owner, "") << "nobody known yet";

  d.loggedIn = 1;
  EXPECT_EQ(d.drain().size(), 1u) << "the first tick with a player logged in";
  EXPECT_EQ(d.gm().Owner, "player-a");
  const std::int64_t now = d.world.clock.now();
  d.gm().fate->place(1) = {{now - 100, now + 5, true, 7, 3, 2, true}};  // pet 7 leaves in 5 s
  d.world.registry().syncManager->syncOnStart();
  d.world.clock.set(now + 10);

  // The host switches to player-b and hands over that player's state.
  d.player = "player-b";
  d.dm().login(0);
  ASSERT_TRUE(d.answer);
  d.answer(R"({"gold":40})");
  ASSERT_FALSE(d.dm().SyncData().empty());
  EXPECT_EQ(d.dm().SyncData().back().fields.at("name"), "pet_leave");
  EXPECT_EQ(d.dm().SyncData().back().owner, "player-a") << "settled from player-a's state";
  EXPECT_EQ(d.gm().Owner, "player-b");
  d.world.clock.set(now + 11);
  d.dm().onSignin(5);
  EXPECT_EQ(d.dm().SyncData().back().owner, "player-b");

  // The host switches again but hands over nothing: the state stays player-b's.
  d.player = "player-c";
  d.dm().login(0);
  d.answer("");
  EXPECT_EQ(d.gm().Owner, "player-b");
  d.world.clock.set(now + 12);
  d.dm().onSignin(1);
  EXPECT_EQ(d.dm().SyncData().back().owner, "player-b");
  EXPECT_TRUE(d.drain().empty()) << "player-c has nothing here";

  // A restart reads the owner back from the state file, whoever is logged in then.
  MemoryStorage copy = d.world.storage;
  Device again(&copy);
  again.player = "player-a";
  again.dm().initGameState();
  EXPECT_EQ(again.gm().Owner, "player-b");
  EXPECT_EQ(again.gm().GoldCount, 46);
  EXPECT_EQ(again.drain().size(), 1u) << "player-a's settled departure, and nothing of player-b's";
  again.player = "player-b";
  EXPECT_EQ(again.drain(), (std::vector<std::int64_t>{now + 11, now + 12}));
}

// A directory in memory that dies at its `killAt`-th write: that write and every later
// one change nothing, as when the game is killed there.
class DyingStorage : public Storage {
 public:
  DyingStorage(MemoryStorage& disk, int killAt) : disk_(disk), left_(killAt) {}
  bool exists(const std::string& name) const override { return disk_.exists(name); }
  std::optional<std::string> read(const std::string& name) const override { return disk_.read(name); }
  std::optional<std::string> writeAtomic(const std::string& name, const std::string& bytes) override {
    if (dead()) return "killed";
    return disk_.writeAtomic(name, bytes);
  }
  std::optional<std::string> append(const std::string& name, const std::string& bytes) override {
    if (dead()) return "killed";
    return disk_.append(name, bytes);
  }
  std::optional<std::string> writeAtomicKeeping(const std::string& name, const std::string& backup,
                                                const std::string& bytes) override {
    if (dead()) return "killed";
    return disk_.writeAtomicKeeping(name, backup, bytes);
  }
  bool rename(const std::string& from, const std::string& to) override { return !dead() && disk_.rename(from, to); }
  bool remove(const std::string& name) override { return !dead() && disk_.remove(name); }
  std::vector<std::string> list() const override { return disk_.list(); }
  std::string describe(const std::string& name) const override { return disk_.describe(name); }
  bool killed() const { return left_ < 0; }

 private:
  bool dead() { return --left_ < 0; }
  MemoryStorage& disk_;
  int left_;
};

// Player A's gold 10 with its sign-in and a departure to settle; the host switches to B
// and hands over B's state (gold 40); B's sign-in (45) is logged and posted. Killed at
// each write of that run, a restart finds every record named by the player it was made
// for, A's records kept whenever the state is B's already, and the state's owner that
// of the state it holds.
TEST(RecordOwner, AKillAtAnyWriteOfAPlayerSwitchLosesAndMisfilesNothing) {
  auto play = [](Storage& storage) {
    Device d(&storage);
    d.dm().initGameState();
    const std::int64_t now = d.world.clock.now();
    d.dm().onSignin(10);
    d.gm().fate->place(1) = {{now - 100, now + 5, true, 7, 3, 2, true}};
    d.dm().saveGameState();
    d.world.clock.set(now + 10);
    d.player = "player-b";
    d.dm().login(0);
    d.answer(R"({"gold":40})");
    d.dm().onSignin(5);
    d.drain();
  };
  MemoryStorage whole;
  {
    DyingStorage never(whole, 1'000'000);
    play(never);
  }
  const int writes = whole.writes + whole.appends;
  ASSERT_GT(writes, 5);
  // Each record by what it says, with the player it was made for.
  auto madeFor = [](const EventRecord& r) -> std::string {
    const std::string name = r.fields.at("name");
    if (name == "pet_leave") return "player-a";
    if (name == "signin") return r.fields.at("after").at("gold") == 10 ? "player-a" : "player-b";
    return "?";
  };
  for (int kill = 0; kill <= writes; ++kill) {
    SCOPED_TRACE("killed at write " + std::to_string(kill));
    MemoryStorage disk;
    {
      DyingStorage dying(disk, kill);
      play(dying);
    }
    Device again(&disk);
    again.player = "player-b";
    again.dm().initGameState();
    const auto& log = again.dm().SyncData();
    std::set<std::string> names;
    for (const auto& r : log) {
      EXPECT_EQ(r.owner, madeFor(r)) << r.fields.dump();
      EXPECT_TRUE(names.insert(r.fields.dump()).second) << "twice: " << r.fields.dump();
    }
    const std::int64_t gold = again.gm().GoldCount;
    auto signinOf = [&](std::int64_t after) {
      return std::count_if(log.begin(), log.end(), [&](const EventRecord& r) {
        return r.fields.at("name") == "signin" && r.fields.at("after").at("gold") == after;
      });
    };
    if (gold == 10) {
      EXPECT_EQ(again.gm().Owner, "player-a");
      EXPECT_EQ(signinOf(10), 1);
    }
    if (gold == 45) {
      EXPECT_EQ(signinOf(45), 1) << "queued, or logged again from the state after the kill";
    }
    if (gold == 40 || gold == 45) {
      EXPECT_EQ(again.gm().Owner, "player-b");
      EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const EventRecord& r) { return r.owner == "player-a"; }), 2)
          << "player-a's sign-in and departure stay queued for player-a";
    }
    EXPECT_TRUE(gold == 0 || gold == 10 || gold == 40 || gold == 45) << gold;
  }
}

// The console never shows the player's ssid (it names the session), the state's owner
// included.
TEST(RecordOwner, TheStartUpPrintLeavesThePlayerOut) {
  MemoryStorage disk;
  {
    Device d(&disk);
    d.dm().initGameState();
    d.dm().signin_toServer(0, 5, 1000);
  }
  Device d(&disk);
  d.dm().initGameState();
  EXPECT_EQ(d.gm().Owner, "player-a");
  for (const auto& line : d.world.console.lines) EXPECT_EQ(line.find("player-a"), std::string::npos) << line;
}

}  // namespace
}  // namespace mirelux
