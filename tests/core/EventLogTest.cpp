#include <gtest/gtest.h>

#include <functional>

#include "core/DataManager.h"
#include "core/DeadLetters.h"
#include "core/FateJson.h"
#include "core/KeyValueFile.h"
#include "core/NetWorkManager.h"
#include "core/SyncLogFile.h"
#include "support/FakeHttp.h"
#include "support/TestWorld.h"

namespace mirelux {
namespace {

using nlohmann::json;
using test::FakeHttp;
using test::TestWorld;

// Whether the console showed `needle`, as a line or as a diagnostic.
bool said(const CapturingConsole& console, const std::string& needle) {
  for (const auto* lines : {&console.lines, &console.diags})
    for (const auto& l : *lines)
      if (l.find(needle) != std::string::npos) return true;
  return false;
}

// A world whose host says whether a player is logged in, with a fake server client.
struct LogWorld {
  explicit LogWorld(MemoryStorage* storage = nullptr) : world(options(storage)) {}
  TestWorld::Options options(MemoryStorage* storage) {
    TestWorld::Options o;
    o.http = &http;
    o.storage = storage;
    o.host.userLoginStatus = [this] { return loggedIn; };
    o.host.showToast = [this](const std::string& m) { toasts.push_back(m); };
    return o;
  }
  DataManager& dm() { return *world.registry().dataManager; }
  MemoryStorage& storage() { return static_cast<MemoryStorage&>(world.registry().storage()); }
  json postedRecord(std::size_t call) {
    return json::parse(http.calls.at(call).post.fields.at(0).second).at("params").at("sync");
  }
  json sideFile() { return *readKeyValueFile(storage(), "syncdata.txt"); }
  // The log a restart would find on a copy of the disk as it is now.
  std::vector<json> afterRestart() {
    MemoryStorage copy = storage();
    LogWorld restarted(&copy);
    restarted.dm().loadSyncData();
    std::vector<json> out;
    for (const auto& r : restarted.dm().SyncData()) out.push_back(r.toJson());
    return out;
  }
  std::vector<json> log() {
    std::vector<json> out;
    for (const auto& r : dm().SyncData()) out.push_back(r.toJson());
    return out;
  }
  // One tick of the settlement's timer as far as the upload goes.
  void tick() {
    dm().sendSyncToServer();
    http.poll();
  }
  // A tick once the wait after a failed post is over.
  void laterTick() {
    world.clock.advance(UploadBackoff::MAX_WAIT);
    tick();
  }

  int loggedIn = 0;
  std::vector<std::string> toasts;
  FakeHttp http;
  TestWorld world;
};

TEST(EventLog, EachOperationLogsExactlyItsRecord) {
  struct Case {
    const char* what;
    std::function<void(DataManager&)> log;
    json want;
  };
  const Case cases[] = {
      {"buying 3 of a food not owned, 100 gold, price 10",
       [](DataManager& d) { d.buyFood_toServer(1001, 100, 70, 0, 3, 50); },
       R"({"name":"buy_food","type":1,"synctime":50,"foodId":1001,
           "before":{"gold":100,"foodNum":0},"after":{"gold":70,"foodNum":3}})"_json},
      {"sell", [](DataManager& d) { d.sellGift_toServer(3002, 5, 25, 4, 0, 51); },
       R"({"name":"sell_gift","type":2,"synctime":51,"giftId":3002,
           "before":{"gold":5,"giftNum":4},"after":{"gold":25,"giftNum":0}})"_json},
      {"food empty", [](DataManager& d) { d.foodEmpty_toServer(52); },
       R"({"name":"food_empty","type":5,"synctime":52})"_json},
      {"pet come", [](DataManager& d) { d.petCome_toServer(2003, 2, 2, 53); },
       R"({"name":"pet_come","type":6,"synctime":53,"petId":2003,"before":{"petState":2},"after":{"petState":2}})"_json},
      {"pet leave", [](DataManager& d) { d.petLeave_toServer(2003, 3001, 0, 2, 54); },
       R"({"name":"pet_leave","type":7,"synctime":54,"petId":2003,"giftId":3001,
           "before":{"giftNum":0},"after":{"giftNum":2}})"_json},
      {"sign-in", [](DataManager& d) { d.signin_toServer(10, 15, 55); },
       R"({"name":"signin","type":8,"synctime":55,"before":{"gold":10},"after":{"gold":15}})"_json},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LogWorld w;
    c.log(w.dm());
    ASSERT_EQ(w.dm().SyncData().size(), 1u);
    EXPECT_EQ(w.dm().SyncData().front().toJson(), c.want);
    EXPECT_TRUE(w.world.console.contains("syncToServer "));
  }
}

// A put-food record holds the timeline as it was when the record was made: a later
// change of the live timeline does not rewrite what a queued record says.
TEST(EventLog, PutAndChangeFoodCarryTheTimelineAsItWasWhenLogged) {
  LogWorld w;
  w.loggedIn = 1;
  auto fate = std::make_shared<Fate>();
  fate->catbox.push_back(FoodInterval{100, 200, true, 1001, false});
  w.dm().putFood_toServer(1001, 2, 1, fate, 100);
  w.dm().changFood_toServer(1002, 1, 0, fate, 101);
  fate->place(3).push_back(PlaceInterval{100, 150, false});  // the timeline moves on after the events

  w.tick();
  json placed = w.postedRecord(0);
  EXPECT_EQ(placed.at("name"), "place_food");
  EXPECT_EQ(placed.at("type"), 3);
  EXPECT_EQ(placed.at("before"), json({{"foodNum", 2}}));
  EXPECT_EQ(placed.at("after"), json({{"foodNum", 1}}));
  EXPECT_EQ(placed.at("fate").at("catbox").size(), 1u);
  EXPECT_EQ(placed.at("fate").at("3").size(), 0u);

  w.http.answerOk();
  w.http.poll();
  w.tick();
  json changed = w.postedRecord(1);
  EXPECT_EQ(changed.at("name"), "change_food");
  EXPECT_EQ(changed.at("type"), 4);
  EXPECT_EQ(changed.at("foodId"), 1002);
  EXPECT_EQ(changed.at("fate").at("3").size(), 0u);
}

TEST(EventLog, LoggedOutQueueStaysThenDrainsOnePerTickInOrder) {
  LogWorld w;
  for (int k = 0; k < 3; ++k) w.dm().foodEmpty_toServer(1000 + k);
  w.tick();
  w.tick();
  EXPECT_TRUE(w.http.calls.empty());
  EXPECT_EQ(w.dm().SyncData().size(), 3u);

  w.loggedIn = 1;
  for (int k = 0; k < 3; ++k) {
    w.tick();  // posts the oldest record
    ASSERT_EQ(w.http.calls.size(), static_cast<std::size_t>(k + 1));
    EXPECT_EQ(w.postedRecord(k).at("synctime"), 1000 + k);
    EXPECT_EQ(w.http.last().post.url, std::string(build::SERVER_URL) + "api/sync/add");
    EXPECT_TRUE(w.dm().isSend());
    w.tick();  // the answer has not come: nothing more is posted
    EXPECT_EQ(w.http.calls.size(), static_cast<std::size_t>(k + 1));
    w.http.answerOk();
    w.http.poll();
    EXPECT_FALSE(w.dm().isSend());
    EXPECT_EQ(w.dm().SyncData().size(), static_cast<std::size_t>(2 - k));
  }
  w.tick();
  EXPECT_EQ(w.http.calls.size(), 3u);
}

TEST(EventLog, AFailedPostKeepsItsRecordFirstAndRetriesOnceItsWaitIsOver) {
  LogWorld w;
  w.loggedIn = 1;
  w.dm().signin_toServer(1, 2, 500);
  w.dm().signin_toServer(2, 3, 501);
  const std::function<void(FakeHttp&)> failures[] = {
      [](FakeHttp& h) { h.complete(500, "oops"); },
      [](FakeHttp& h) { h.complete(200, R"({"ret":3,"msg":"no"})"); },
      [](FakeHttp& h) { h.complete(200, "not json"); },
      [](FakeHttp& h) { h.fail(7, "Connection refused"); },
  };
  for (const auto& fail : failures) {
    w.laterTick();
    fail(w.http);
    w.http.poll();
    EXPECT_FALSE(w.dm().isSend());
    ASSERT_EQ(w.dm().SyncData().size(), 2u);
    EXPECT_EQ(w.dm().SyncData().front().fields.at("synctime"), 500);
  }
  EXPECT_TRUE(w.world.console.contains("发送失败，。。。。。。"));
  w.laterTick();
  EXPECT_EQ(w.postedRecord(w.http.calls.size() - 1).at("synctime"), 500);
  EXPECT_EQ(w.http.calls.size(), 5u);
}

// After a failure that may pass, the next post waits: twice as long after each failure
// in a row (from 2 s, drawn between half and all of it), never more than 5 minutes, and
// from the start again after a success.
TEST(EventLog, FailedPostsBackOffUpToACapAndASuccessStartsOver) {
  LogWorld w;
  w.loggedIn = 1;
  w.dm().signin_toServer(1, 2, 500);
  std::vector<std::int64_t> waits;
  for (int k = 0; k < 12; ++k) {
    const std::size_t calls = w.http.calls.size();
    w.tick();
    ASSERT_EQ(w.http.calls.size(), calls + 1) << "a post once the wait is over";
    w.http.complete(503, "busy");
    w.http.poll();
    const std::int64_t wait = w.dm().backoff().nextTry() - w.world.clock.now();
    waits.push_back(wait);
    const std::int64_t full = std::min<std::int64_t>(UploadBackoff::MAX_WAIT, 2 << k);
    EXPECT_GE(wait, full / 2) << k;
    EXPECT_LE(wait, full) << k;
    w.world.clock.advance(wait - 1);
    w.tick();
    EXPECT_EQ(w.http.calls.size(), calls + 1) << "nothing before the wait is over";
    w.world.clock.advance(1);
  }
  EXPECT_NE(w.dm().uploadStatus().find("next try at"), std::string::npos);
  w.tick();
  w.http.answerOk();
  w.http.poll();
  EXPECT_TRUE(w.dm().SyncData().empty());
  EXPECT_EQ(w.dm().backoff().failures(), 0);
}

// A record the server refuses for good goes to the dead letters, kept for ever, and the
// queue goes on at once; a refusal about the session, the route or the load keeps it.
TEST(EventLog, ARecordRefusedForGoodIsKeptAsideAndTheQueueGoesOn) {
  struct Case {
    const char* what;
    int status;
    const char* body;
    bool setAside;
  };
  for (const Case& c :
       {Case{"a bad record", 400, R"({"ret":1,"msg":"sync.petId is not a whole number"})", true},
        Case{"bad input in a 200 reply", 200, R"({"ret":1,"msg":"sync.type is unknown"})", true},
        Case{"an entity too large", 413, "", true}, Case{"no session", 401, R"({"ret":2,"msg":"log in"})", false},
        Case{"not this player's", 403, "", false}, Case{"no such route", 404, "", false},
        Case{"too many requests", 429, "", false}, Case{"the server is down", 502, "", false},
        Case{"another refusal", 200, R"({"ret":3,"msg":"no"})", false}}) {
    SCOPED_TRACE(c.what);
    LogWorld w;
    w.loggedIn = 1;
    w.dm().signin_toServer(1, 2, 500);
    w.dm().signin_toServer(2, 3, 501);
    w.tick();
    w.http.complete(c.status, c.body);
    w.http.poll();
    EXPECT_EQ(w.dm().SyncData().size(), c.setAside ? 1u : 2u);
    EXPECT_EQ(DeadLetters::count(w.world.storage), c.setAside ? 1u : 0u);
    if (!c.setAside) continue;
    const std::string kept = *w.world.storage.read(DeadLetters::FILE);
    EXPECT_NE(kept.find("\"synctime\":500"), std::string::npos) << kept;
    w.tick();
    EXPECT_EQ(w.postedRecord(w.http.calls.size() - 1).at("synctime"), 501) << "the next record goes at once";
  }
}

// Killed at any moment, a restart finds the log as it was: every record appended, none
// that the server accepted.
TEST(EventLog, TheDiskFollowsEveryChangeOfTheLog) {
  LogWorld w;
  w.loggedIn = 1;
  w.dm().foodEmpty_toServer(10);
  w.dm().petCome_toServer(2001, 2, 2, 11);
  auto fate = std::make_shared<Fate>();
  fate->catbox.push_back(FoodInterval{12, 90, true, 1001, false});
  w.dm().putFood_toServer(1001, 1, 0, fate, 12);
  EXPECT_EQ(w.afterRestart(), w.log());
  ASSERT_EQ(w.afterRestart().size(), 3u);

  w.tick();
  w.http.answerOk();
  w.http.poll();  // accepted: the record is gone after a restart too
  ASSERT_EQ(w.afterRestart().size(), 2u);
  EXPECT_EQ(w.afterRestart(), w.log());

  w.dm().saveSyncData();  // the move to the background rewrites the side file
  EXPECT_EQ(w.sideFile().size(), 2u);
  EXPECT_EQ(w.afterRestart(), w.log());
  w.dm().signin_toServer(1, 2, 13);
  EXPECT_EQ(w.afterRestart(), w.log());

  for (int k = 0; k < 3; ++k) {
    w.tick();
    w.http.answerOk();
    w.http.poll();
  }
  EXPECT_TRUE(w.dm().SyncData().empty());
  EXPECT_TRUE(w.afterRestart().empty());
  w.dm().saveSyncData();
  EXPECT_EQ(w.sideFile(), json::object());  // an empty log writes an empty log
  EXPECT_TRUE(w.afterRestart().empty());
}

// A change is one short append to the journal; the side file is rewritten only when the
// journal has grown as large as it.
TEST(EventLog, AChangeCostsAnAppendNotARewrite) {
  LogWorld w;
  for (int k = 0; k < 50; ++k) w.dm().foodEmpty_toServer(k);
  w.dm().saveSyncData();
  const std::string sideFile = w.storage().files.at("syncdata.txt");
  const int writes = w.storage().writes;
  const int appends = w.storage().appends;
  for (int k = 0; k < 5; ++k) w.dm().petCome_toServer(2001, 2, 2, 100 + k);
  EXPECT_EQ(w.storage().writes, writes);
  EXPECT_EQ(w.storage().appends, appends + 5);
  EXPECT_EQ(w.storage().files.at("syncdata.txt"), sideFile);
  EXPECT_EQ(w.afterRestart(), w.log());

  for (int k = 0; k < 3000; ++k) w.dm().petCome_toServer(2001, 2, 2, 200 + k);
  EXPECT_GT(w.storage().writes, writes);  // rewritten on the way
  EXPECT_LT(w.storage().writes, writes + 40);
  EXPECT_LT(w.storage().files.at("syncdata.journal").size(), w.storage().files.at("syncdata.txt").size() + 200);
  EXPECT_EQ(w.afterRestart(), w.log());
}

// Killed after the side file was rewritten but before its journal was started anew: the
// old journal's changes are in the new side file already and are not applied twice.
TEST(EventLog, AJournalLeftFromBeforeARewriteIsIgnored) {
  LogWorld w;
  w.dm().foodEmpty_toServer(1);
  w.dm().saveSyncData();
  w.dm().foodEmpty_toServer(2);
  w.dm().foodEmpty_toServer(3);
  const std::string oldJournal = w.storage().files.at("syncdata.journal");
  w.dm().saveSyncData();
  w.storage().files["syncdata.journal"] = oldJournal;
  EXPECT_EQ(w.afterRestart(), w.log());
}

// The readable records before and after the damage are kept, the damaged journal is
// kept aside, and the message says how many records the log holds.
TEST(EventLog, ADamagedJournalKeepsWhatItCan) {
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
    std::size_t records;
    const char* line;
    bool keptAside;
  };
  const Case cases[] = {
      {"last change cut short by a crash", [](std::string& j) { j += "{\"add\":{\"name\":\"food_em"; }, 3,
       "the last change was cut short", false},
      {"damage in the middle",
       [](std::string& j) { j += "garbage\n{\"add\":{\"name\":\"food_empty\",\"type\":5,\"synctime\":9}}\n"; }, 4,
       "1 damaged lines skipped; the changes before and after them are kept, 4 records in the log", true},
      {"a damaged first line",
       [](std::string& j) {
         j[0] = '#';
         j += "{\"add\":{\"name\":\"food_empty\",\"type\":5,\"synctime\":9}}\n";
       },
       4, "its first line is damaged; 3 records it adds are kept", true},
      {"a first line nested too deep", [](std::string& j) { j = std::string(100'000, '[') + j.substr(j.find('\n')); },
       3, "its first line is damaged", true},
      {"a record nested too deep",
       [](std::string& j) { j += "{\"add\":" + std::string(100'000, '[') + "\n{\"drop\":1}\n"; }, 2,
       "1 damaged lines skipped", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryStorage disk;
    {
      LogWorld before(&disk);
      before.dm().foodEmpty_toServer(1);
      before.dm().saveSyncData();
      before.dm().foodEmpty_toServer(2);
      before.dm().foodEmpty_toServer(3);
    }
    c.damage(disk.files["syncdata.journal"]);
    const std::string damaged = disk.files["syncdata.journal"];
    LogWorld after(&disk);
    after.dm().loadSyncData();
    EXPECT_EQ(after.dm().SyncData().size(), c.records);
    EXPECT_TRUE(said(after.world.console, c.line));
    bool kept = false;
    for (const auto& [name, bytes] : disk.files)
      kept |= name.rfind("syncdata.journal.damaged-", 0) == 0 && bytes == damaged;
    EXPECT_EQ(kept, c.keptAside);
    EXPECT_EQ(after.afterRestart().size(), c.records);  // written back whole
  }
}

TEST(EventLog, ThreeRecordsGiveTheKeysSync1ToSync3) {
  LogWorld w;
  for (int k = 0; k < 3; ++k) w.dm().foodEmpty_toServer(k);
  w.dm().saveSyncData();
  json file = w.sideFile();
  std::vector<std::string> keys;
  for (const auto& [key, value] : file.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"sync1", "sync2", "sync3"}));
}

// More than ten records: a map reader gives sync10 before sync2, the log must not.
TEST(EventLog, RestartAfterAKillRebuildsTheLogInOrder) {
  MemoryStorage disk;
  auto fate = std::make_shared<Fate>();
  fate->catbox.push_back(FoodInterval{5, 9, true, 1001, false});
  std::vector<json> logged;
  {
    LogWorld before(&disk);
    before.dm().putFood_toServer(1001, 1, 0, fate, 1);
    for (int k = 2; k <= 12; ++k) before.dm().petCome_toServer(2000 + k, 2, 2, k);
    for (const auto& r : before.dm().SyncData()) logged.push_back(r.toJson());
    // killed here: no move to the background
  }
  fate->catbox.clear();  // the live timeline changed after the kill; the file keeps its copy
  LogWorld after(&disk);
  after.dm().loadSyncData();
  ASSERT_EQ(after.dm().SyncData().size(), 12u);
  for (std::size_t k = 0; k < logged.size(); ++k) EXPECT_EQ(after.dm().SyncData()[k].toJson(), logged[k]) << k;
  EXPECT_EQ(after.dm().SyncData()[0].toJson().at("fate").at("catbox").size(), 1u);

  after.loggedIn = 1;
  after.tick();
  EXPECT_EQ(after.postedRecord(0).at("name"), "place_food");
}

TEST(EventLog, MissingSideFileStartsEmptyAndIsNotCreated) {
  LogWorld w;
  w.dm().loadSyncData();
  EXPECT_TRUE(w.dm().SyncData().empty());
  EXPECT_FALSE(w.storage().exists("syncdata.txt"));
}

TEST(EventLog, DamagedSideFileIsKeptAsideAndTheLogStartsEmpty) {
  MemoryStorage disk;
  disk.files["syncdata.txt"] = "{\"sync1\": {\"name\":";
  LogWorld w(&disk);
  w.dm().loadSyncData();
  EXPECT_TRUE(w.dm().SyncData().empty());
  EXPECT_TRUE(said(w.world.console, "syncdata.txt: not valid JSON"));
  bool kept = false;
  for (const auto& [name, bytes] : disk.files) kept |= name.rfind("syncdata.txt.damaged-", 0) == 0;
  EXPECT_TRUE(kept);
}

TEST(EventLog, EntriesThatAreNotRecordsAreSkippedAndTheOriginalKept) {
  MemoryStorage disk;
  disk.files["syncdata.txt"] =
      R"({"sync2":{"name":"food_empty","type":5,"synctime":2},"sync1":{"name":"food_empty","type":5,"synctime":1},
          "note":{"x":1},"sync3":7,"sync0":{"a":1},"sync04x":{}})";
  LogWorld w(&disk);
  w.dm().loadSyncData();
  ASSERT_EQ(w.dm().SyncData().size(), 2u);
  EXPECT_EQ(w.dm().SyncData()[0].fields.at("synctime"), 1);
  EXPECT_EQ(w.dm().SyncData()[1].fields.at("synctime"), 2);
  EXPECT_TRUE(said(w.world.console, "key \"note\" is not a record key"));
  EXPECT_TRUE(said(w.world.console, "sync3 is not a record"));
  EXPECT_EQ(w.sideFile().size(), 2u);  // written back as understood
  bool kept = false;
  for (const auto& [name, bytes] : disk.files)
    kept |= name.rfind("syncdata.txt.damaged-", 0) == 0 && bytes.find("note") != std::string::npos;
  EXPECT_TRUE(kept);
}

TEST(EventLog, AWriteThatFailsKeepsTheLogAndTheLaterWriteCatchesUp) {
  LogWorld w;
  w.storage().failWrites = true;
  w.dm().foodEmpty_toServer(1);
  EXPECT_EQ(w.dm().SyncData().size(), 1u);
  EXPECT_TRUE(w.world.console.contains("the event log was not written: syncdata.txt: no space left on device"));
  w.storage().failWrites = false;
  w.dm().foodEmpty_toServer(2);
  EXPECT_EQ(w.sideFile().size(), 2u);
}

// A full disk in the middle of the journal: the records logged meanwhile are not
// dropped; the next change (or a retry) writes the whole log.
TEST(EventLog, AFullDiskDropsNothingQueued) {
  for (bool retry : {false, true}) {
    SCOPED_TRACE(retry ? "made good at the next tick" : "made good by the next change");
    LogWorld w;
    for (int k = 1; k <= 3; ++k) w.dm().foodEmpty_toServer(k);
    w.dm().saveSyncData();
    w.dm().foodEmpty_toServer(4);  // in the journal
    const auto before = w.storage().files;
    w.storage().failWrites = true;
    w.dm().foodEmpty_toServer(5);
    w.dm().foodEmpty_toServer(6);
    EXPECT_EQ(w.storage().files, before) << "the files on disk stay as they were";
    EXPECT_EQ(w.afterRestart().size(), 4u);
    EXPECT_TRUE(said(w.world.console, "it is kept and written again at the next change"));
    EXPECT_EQ(w.toasts, std::vector<std::string>{DataManager::SAVE_FAILED_NOTICE}) << "told once";
    w.storage().failWrites = false;
    if (retry) {
      w.tick();  // each tick of the settlement tries again
    } else {
      w.dm().foodEmpty_toServer(7);
    }
    EXPECT_EQ(w.afterRestart(), w.log());
    EXPECT_EQ(w.log().size(), retry ? 6u : 7u);
  }
}

TEST(EventLog, HeldChangesGoOutInOneWriteAtTheRelease) {
  LogWorld w;
  w.dm().saveSyncData();
  const int before = w.storage().writes + w.storage().appends;
  w.dm().holdSyncWrites();
  w.dm().holdSyncWrites();
  for (int k = 0; k < 20; ++k) w.dm().foodEmpty_toServer(k);
  w.dm().releaseSyncWrites();
  EXPECT_EQ(w.storage().writes + w.storage().appends, before);
  w.dm().releaseSyncWrites();
  EXPECT_EQ(w.storage().writes + w.storage().appends, before + 1);
  EXPECT_EQ(w.afterRestart().size(), 20u);
}

}  // namespace
}  // namespace mirelux

namespace mirelux {
namespace {

TEST(SyncLogFileText, TheTimelineTextIsTheTimelinesJson) {
  Fate fate;
  fate.catbox = {FoodInterval{1, 50, true, 1001, true}, FoodInterval{50, 90, false, 1002, false}};
  fate.place(1) = {PlaceInterval{1, 5, false, 9, 9, 9, true}, PlaceInterval{5, 40, true, 2001, 3001, 2, true}};
  fate.place(4) = {PlaceInterval{-3, 9'000'000'000, true, 2002, 3002, 0, false}};
  EXPECT_EQ(nlohmann::json::parse(SyncLogFile::fateText(fate)), fateToJson(fate));
  EXPECT_EQ(nlohmann::json::parse(SyncLogFile::fateText(Fate{})), fateToJson(Fate{}));
}

}  // namespace
}  // namespace mirelux
