/*
 * Runs the game's store over an in-memory disk and checks what is saved, what comes back and what
 * happens when a file is missing, damaged, signed with another secret or unwritable. A restart is
 * played by building a second GameRun over the same MemoryStorage, so only the files carry state
 * from one run to the next. Loading happens in open(), and a state save before it writes nothing.
 * Other tests plant files directly, or pass host functions that catch toasts and sign-in
 * callbacks. The closing tests cover the store's in-memory tables and values, which need no opened
 * game.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/DataManager.h"
#include "core/GameStateJson.h"
#include "core/JsonShape.h"
#include "core/KeyValueFile.h"
#include "core/StateFile.h"
#include "core/StateFileHook.h"
#include "support/TestWorld.h"

namespace mirelux {
namespace {

using nlohmann::json;
using test::TestWorld;

// Times far after the test clock, so the start-up settlement leaves the timeline alone.
constexpr std::int64_t LATER = 1'800'000'000;

// Builds a state that survives opening unchanged: the timelines begin at LATER and SettledUntil
// equals the test clock, so the start-up pass has nothing to settle. Places 2, 3 and 4 stay empty,
// and Changes keeps its default.
GameState fullState() {
  GameState gm;
  gm.GoldCount = 1234;
  gm.FoodData = {{1, 3}, {4, 1}};
  gm.GiftsData = {{2, 7}, {5, 1}};
  gm.PetsData = {{1, 2}, {9, 5}};
  // The values stand in the order type, syncTime, begin, over, foodId, positionId, petId, giftId,
  // giftNum. The second record is thus a stay from 120 to 150 at position 3, by pet 9, leaving 4
  // of gift 2.
  gm.Sync = {{RECORD_FOOD_BEGAN, 100, 100, 200, 1, 0, 0, 0, 0}, {RECORD_STAY_ENDED, 150, 120, 150, 0, 3, 9, 2, 4}};
  // The two segments join without a gap: the first ends at LATER + 10, exactly where the second
  // begins.
  gm.fate->place(1) = {{LATER, LATER + 10, false}, {LATER + 10, LATER + 40, true, 4, 2, 3, false}};
  gm.fate->place(5) = {{LATER, LATER + 99, false}};
  gm.fate->catbox = {{LATER, LATER + 500, true, 1, false}};
  gm.SettledUntil = 1'700'000'000;  // the test clock: the start-up pass settles up to it
  gm.SigninDays = {20000, 20001};
  // The event agrees with the state above: 1294 - 60 leaves the 1234 gold, and the third unit of
  // food 1 is the one bought.
  EventRecord bought;
  bought.fields = {{"name", "buy_food"},
                   {"type", 1},
                   {"synctime", 99},
                   {"foodId", 1},
                   {"before", {{"gold", 1294}, {"foodNum", 2}}},
                   {"after", {{"gold", 1234}, {"foodNum", 3}}}};
  gm.LastEvents = {bought};
  return gm;
}

// Compares the timelines through the pointer, so two states with separate but equal Fate objects
// match. Events are compared by number only and Changes is left out, so a caller that cares about
// either must check it separately.
bool sameState(const GameState& a, const GameState& b) {
  return a.GoldCount == b.GoldCount && a.FoodData == b.FoodData && a.GiftsData == b.GiftsData &&
         a.PetsData == b.PetsData && a.Sync == b.Sync && *a.fate == *b.fate && a.SettledUntil == b.SettledUntil &&
         a.SigninDays == b.SigninDays && a.LastEvents.size() == b.LastEvents.size();
}

// One run of the game over the same writable directory.
struct GameRun {
  // The world gets a pointer to the disk, not a copy. The disk must therefore outlive the run, and
  // a later run over it sees the files this one wrote.
  explicit GameRun(MemoryStorage& disk, HostFunctions host = {}) : world(options(disk, std::move(host))) {}
  // Static because it runs in the constructor's initializer list, before the world member exists.
  static TestWorld::Options options(MemoryStorage& disk, HostFunctions host) {
    TestWorld::Options o;
    o.storage = &disk;
    o.host = std::move(host);
    return o;
  }
  Registry& reg() { return world.registry(); }
  DataManager& store() { return *world.registry().dataManager; }
  void open() { store().initGameState(); }
  TestWorld world;
};

// Opening on an empty disk creates the music file with both switches on, but neither the state
// file nor the first-login file. The state file appears only with the first explicit save.
TEST(StoreFirstStart, StartsEmptyWritesOnlyTheMusicFile) {
  MemoryStorage disk;
  GameRun run(disk);
  run.open();
  const GameState& gm = run.reg().GM;
  EXPECT_TRUE(run.reg().gmOpened);
  EXPECT_EQ(gm.GoldCount, 0);
  EXPECT_TRUE(gm.FoodData.empty() && gm.GiftsData.empty() && gm.PetsData.empty() && gm.Sync.empty());
  EXPECT_EQ(*gm.fate, Fate{});
  EXPECT_FALSE(disk.exists("UserFile.txt"));
  EXPECT_FALSE(disk.exists("firstlogindata.txt"));
  ASSERT_TRUE(disk.exists("musicdata.txt"));
  EXPECT_EQ(readKeyValueFile(disk, "musicdata.txt"), json({{"music", true}, {"sound", true}}));
  ASSERT_TRUE(run.reg().MusicData);
  EXPECT_TRUE(run.reg().MusicData->music && run.reg().MusicData->sound);
  ASSERT_TRUE(run.reg().FirstLoginData);
  EXPECT_TRUE(run.reg().FirstLoginData->empty());
  // nullopt means that no value was ever recorded, which differs from a recorded 0.
  EXPECT_EQ(run.store().isFirstLogin(), std::nullopt);  // the main island shows its guide
  // GM went to the console through print_r.
  EXPECT_TRUE(run.world.console.contains("GoldCount=0"));
  run.store().saveGameState();
  EXPECT_TRUE(disk.exists("UserFile.txt"));
}

TEST(StoreRoundTrip, AFullStateComesBackFieldByField) {
  MemoryStorage disk;
  const GameState saved = fullState();
  {
    // The inner scope destroys the first run before the second starts, so whatever the second one
    // knows was read from the disk.
    GameRun run(disk);
    run.open();
    // The state is put in place after open(), because opening loads GM from the disk and a save
    // before opening is ignored.
    run.reg().GM = saved;
    run.store().saveGameState();
  }
  GameRun again(disk);
  again.open();
  // This also shows that the start-up settlement left the timelines, the gold and SettledUntil as
  // they were saved.
  EXPECT_TRUE(sameState(again.reg().GM, saved));
  GameState written = saved;
  // The JSON comparison includes the change counter, so the expected state needs the one save
  // counted in.
  written.Changes = saved.Changes + 1;  // the save raised the change counter
  EXPECT_EQ(gameStateToJson(again.reg().GM), gameStateToJson(written));
}

// The change counter of a file written before there was one reads as 0; each save
// raises it by one, and it is kept across a restart.
TEST(StoreRoundTrip, EachSaveRaisesTheChangeCounter) {
  MemoryStorage disk;
  {
    GameRun run(disk);
    run.open();
    EXPECT_EQ(run.reg().GM.Changes, 0);
    for (int k = 0; k < 3; ++k) run.store().saveGameState();
    // The counter rises in the live state as well as in the file. Reading it back as 3 after the
    // restart shows that opening does not raise it.
    EXPECT_EQ(run.reg().GM.Changes, 3);
  }
  GameRun again(disk);
  again.open();
  EXPECT_EQ(again.reg().GM.Changes, 3);
  json old = gameStateToJson(again.reg().GM);
  old.erase("Changes");
  EXPECT_EQ(gameStateFromJson(old).Changes, 0);
  // A missing counter is accepted, but a negative one is rejected with an exception instead of
  // being read as 0.
  old["Changes"] = -1;
  EXPECT_THROW(gameStateFromJson(old), JsonShapeError);
}

// These names are the file format. A field that is missing on load reads as empty, so a renamed
// key would silently drop that part of existing saves.
TEST(StoreRoundTrip, StoredFormUsesTheGamesFieldNames) {
  const json stored = gameStateToJson(fullState());
  for (const char* key : {"GoldCount", "FoodData", "GiftsData", "PetsData", "Sync", "Fate"})
    EXPECT_TRUE(stored.contains(key)) << key;
  // Each of the five places gets a key even when it has no segments: the state fills only places 1
  // and 5, yet 2, 3 and 4 are written too.
  for (const char* key : {"1", "2", "3", "4", "5", "catbox"}) EXPECT_TRUE(stored["Fate"].contains(key)) << key;
  EXPECT_EQ(stored["FoodData"][0], json({{"foodId", 1}, {"foodNum", 3}}));
  // The fields that are 0 in these two records do not appear in their JSON: the food record has no
  // positionId, petId, giftId or giftNum, and the stay record below has no foodId.
  EXPECT_EQ(stored["Sync"][0], json({{"type", 1}, {"syncTime", 100}, {"begin", 100}, {"over", 200}, {"foodId", 1}}));
  EXPECT_EQ(stored["Sync"][1], json({{"type", 4},
                                     {"syncTime", 150},
                                     {"begin", 120},
                                     {"over", 150},
                                     {"positionId", 3},
                                     {"petId", 9},
                                     {"giftId", 2},
                                     {"giftNum", 4}}));
}

// Writes `stored` as the state file the way the game does.
void writeStored(MemoryStorage& disk, const json& stored, const std::string& secret = "lux55") {
  CapturingConsole quiet;
  // The default secret matches the one a GameRun starts with, so the run accepts the file. A test
  // passes a different one to get a save the run must refuse.
  StateFile file = openGameStateFile(disk, "m1rx", secret, quiet);
  // A fatal assertion leaves only this helper, not the test that called it, and it requires a
  // function returning void.
  ASSERT_EQ(file.save(stored, 1), std::nullopt);
}

// A missing key costs only its own part of the state. Place 3 and the gifts read as empty, while
// the neighbouring places, the catbox and the food keep their stored contents.
TEST(StoreOpening, MissingFieldsAndFateKeysReadAsEmpty) {
  MemoryStorage disk;
  json stored = gameStateToJson(fullState());
  stored["Fate"].erase("3");
  ASSERT_FALSE(stored["Fate"].contains("3"));
  stored.erase("GiftsData");
  writeStored(disk, stored);
  GameRun run(disk);
  run.open();
  const GameState& gm = run.reg().GM;
  GameState expected = fullState();
  EXPECT_TRUE(gm.fate->place(3).empty());
  EXPECT_EQ(gm.fate->place(1), expected.fate->place(1));
  EXPECT_EQ(gm.fate->place(5), expected.fate->place(5));
  EXPECT_EQ(gm.fate->catbox, expected.fate->catbox);
  EXPECT_TRUE(gm.GiftsData.empty());
  EXPECT_EQ(gm.FoodData, expected.FoodData);
}

// With no Fate key at all, GM still gets a default timeline object, so code that dereferences
// gm.fate works for such a save too.
TEST(StoreOpening, StateWithoutFateOrGoldGetsTheEmptyTimeline) {
  MemoryStorage disk;
  writeStored(disk, json{{"FoodData", json::array({{{"foodId", 2}, {"foodNum", 1}}})}});
  GameRun run(disk);
  run.open();
  EXPECT_EQ(run.reg().GM.GoldCount, 0);
  EXPECT_EQ(*run.reg().GM.fate, Fate{});
  EXPECT_EQ(run.reg().GM.FoodData, (std::vector<FoodEntry>{{2, 1}}));
}

TEST(StoreOpening, DamagedStateFallsBackToTheBackupAndKeepsTheDamagedFile) {
  MemoryStorage disk;
  {
    GameRun run(disk);
    run.open();
    run.reg().GM.GoldCount = 10;
    run.store().saveGameState();
    run.reg().GM.GoldCount = 20;
    // The second save leaves 20 in the main file and moves the 10 into the backup, so the two
    // files can be told apart by their gold.
    run.store().saveGameState();
  }
  // Cutting the main file in half makes it unreadable. Opening must then load the 10 from the
  // backup and set the broken file aside.
  disk.files["UserFile.txt"].resize(disk.files["UserFile.txt"].size() / 2);
  GameRun again(disk);
  again.open();
  EXPECT_EQ(again.reg().GM.GoldCount, 10);
  // The name of the kept file ends in the opening world's clock time, so it has to be built from
  // that run's clock.
  const std::string kept = "UserFile.txt.damaged-" + std::to_string(again.world.clock.now());
  EXPECT_TRUE(disk.exists(kept));
  EXPECT_TRUE(again.world.console.contains(kept));
  EXPECT_TRUE(again.world.console.contains("restored from \"UserFile.txt.bak\""));
  // The next save writes a new main file and leaves the good backup alone.
  const std::string backup = disk.files["UserFile.txt.bak"];
  const std::string damaged = disk.files[kept];
  // The backup must survive this save: if the usual rotation copied a broken main file over it,
  // the only good state would be lost.
  again.store().saveGameState();
  EXPECT_EQ(disk.files["UserFile.txt.bak"], backup);
  EXPECT_EQ(disk.files[kept], damaged);
  GameRun third(disk);
  third.open();
  // This run reads the main file written by the save above, which again holds 10.
  EXPECT_EQ(third.reg().GM.GoldCount, 10);
}

// The file is correctly signed and valid JSON, yet a text where a number belongs is handled like a
// broken file. There is no backup here, so the game starts with 0 gold and the file is kept under
// a damaged name.
TEST(StoreOpening, WrongTypesInTheStoredStateCountAsDamage) {
  MemoryStorage disk;
  writeStored(disk, json{{"GoldCount", "lots"}});
  GameRun run(disk);
  run.open();
  EXPECT_EQ(run.reg().GM.GoldCount, 0);
  EXPECT_TRUE(disk.exists("UserFile.txt.damaged-" + std::to_string(run.world.clock.now())));
  bool named = false;
  // At least one diagnostic has to give the path of the offending field, so that the bad value can
  // be found in the file.
  for (const auto& d : run.world.console.diags) named = named || d.find("GM.GoldCount") != std::string::npos;
  EXPECT_TRUE(named);
}

// A save signed with another secret is not damage: it stays where it is, untouched, and
// nothing is saved over it (the game itself stops before this, with exit code 2).
TEST(StoreOpening, WrongSecretLeavesTheSaveInPlaceAndSavesNothing) {
  MemoryStorage disk;
  writeStored(disk, gameStateToJson(fullState()), "other");
  // A copy of the file contents from before opening, against which the disk is compared at the
  // end.
  const auto files = disk.files;
  GameRun run(disk);
  run.open();
  EXPECT_EQ(run.reg().GM.GoldCount, 0);
  // The gold is changed first, so a save that did go through would alter the bytes on the disk.
  run.reg().GM.GoldCount = 3;
  run.store().saveGameState();
  // A file that had been removed would fail here too, since operator[] would then create an empty
  // entry in its place.
  for (const auto& [name, bytes] : files) EXPECT_EQ(disk.files[name], bytes) << name;
  for (const auto& [name, bytes] : disk.files) EXPECT_EQ(name.find("damaged"), std::string::npos) << name;
  EXPECT_TRUE(run.world.console.contains("another state secret"));
}

TEST(StoreOpening, SettingsFromTheRegistryAreTheSecretsUsed) {
  MemoryStorage disk;
  {
    GameRun run(disk);
    // The secret has to be set before open(), which reads the state file.
    run.reg().services.settings.stateSecret = "abcde";
    run.open();
    run.reg().GM.GoldCount = 77;
    run.store().saveGameState();
  }
  CapturingConsole quiet;
  StateFile other = openGameStateFile(disk, "m1rx", "abcde", quiet);
  // std::get throws if the read gave anything other than JSON, so a file signed with a different
  // secret fails the test here.
  EXPECT_EQ(std::get<json>(other.read("UserFile.txt"))["GoldCount"], 77);
}

TEST(StoreSaving, FailedWriteKeepsThePreviousSaveAndSaysSo) {
  MemoryStorage disk;
  std::vector<std::string> toasts;
  HostFunctions host;
  host.showToast = [&toasts](const std::string& m) { toasts.push_back(m); };
  GameRun run(disk, host);
  run.open();
  run.reg().GM.GoldCount = 5;
  run.store().saveGameState();
  const std::string previous = disk.files["UserFile.txt"];
  // From here on writes fail. The file must keep the state with 5 gold while the running game
  // holds 6: a failed save neither damages the old file nor rolls the live state back.
  disk.failWrites = true;
  run.reg().GM.GoldCount = 6;
  run.store().saveGameState();
  EXPECT_EQ(disk.files["UserFile.txt"], previous);
  EXPECT_TRUE(run.world.console.contains("could not be saved"));
  // Comparing the whole list shows that the successful save gave no toast and the failed one gave
  // exactly one.
  EXPECT_EQ(toasts, std::vector<std::string>{DataManager::SAVE_FAILED_NOTICE});  // the player is told
  EXPECT_EQ(run.reg().GM.GoldCount, 6);                                          // the game goes on
}

// Before opening, GM does not yet hold what is on the disk, so saving it could replace a stored
// game with an empty one.
TEST(StoreSaving, BeforeOpeningNothingIsWritten) {
  MemoryStorage disk;
  GameRun run(disk);
  run.store().saveGameState();
  EXPECT_FALSE(disk.exists("UserFile.txt"));
}

TEST(StoreSaving, DebugBannersOnlyWithTheSwitchOn) {
  MemoryStorage disk;
  GameRun quiet(disk);
  quiet.open();
  quiet.store().saveGameState();
  EXPECT_FALSE(quiet.world.console.contains("========"));
  MemoryStorage disk2;
  GameRun loud(disk2);
  // The switch is set before open(), because the loading banner is printed while the state is
  // being read.
  loud.reg().debugSwitch = 1;
  loud.open();
  loud.store().saveGameState();
  EXPECT_TRUE(loud.world.console.contains("loading the game state"));
  EXPECT_TRUE(loud.world.console.contains("saving the game state"));
}

TEST(StoreSideFiles, MusicSwitchesReadBackAsNumbersFollowTheOneRule) {
  struct Case {
    json file;
    bool music, sound;
  };
  // A boolean counts as it stands, a number is on only when it equals 1, and a missing switch is
  // on. Thus 2 reads as off, 1.0 as on, and a file with only sound leaves music on.
  const Case cases[] = {
      {{{"music", 1}, {"sound", 0}}, true, false},
      {{{"music", 2}, {"sound", 1.0}}, false, true},
      {{{"music", false}, {"sound", true}}, false, true},
      {{{"sound", false}}, true, false},
  };
  for (const auto& c : cases) {
    MemoryStorage disk;
    ASSERT_EQ(writeKeyValueFile(disk, "musicdata.txt", c.file), std::nullopt);
    GameRun run(disk);
    run.open();
    ASSERT_TRUE(run.reg().MusicData);
    EXPECT_EQ(run.reg().MusicData->music, c.music) << c.file.dump();
    EXPECT_EQ(run.reg().MusicData->sound, c.sound) << c.file.dump();
  }
}

TEST(StoreSideFiles, DamagedMusicFileIsNamedAndReplacedByTheDefaults) {
  MemoryStorage disk;
  // The text breaks off after 13 bytes, inside the word false, so the parser reports the error at
  // byte 14, one past the end.
  disk.files["musicdata.txt"] = "{\"music\": fal";
  GameRun run(disk);
  run.open();
  const std::string kept = "musicdata.txt.damaged-" + std::to_string(run.world.clock.now());
  const auto& diags = run.world.console.diags;
  EXPECT_NE(
      std::find(
          diags.begin(), diags.end(),
          "musicdata.txt: not valid JSON (at byte 14); music and sound are on; the file is kept as memory:" + kept),
      diags.end())
      << testing::PrintToString(diags);
  EXPECT_TRUE(run.reg().MusicData->music && run.reg().MusicData->sound);
  // Opening has already written the defaults back, without a call to saveSoundData. The next start
  // therefore finds a readable file.
  EXPECT_EQ(readKeyValueFile(disk, "musicdata.txt"), json({{"music", true}, {"sound", true}}));
  EXPECT_EQ(disk.files[kept], "{\"music\": fal");  // its bytes are not overwritten
}

TEST(StoreSideFiles, SoundSettingsAndFirstLoginFlagsSurviveARestart) {
  MemoryStorage disk;
  {
    GameRun run(disk);
    run.open();
    run.reg().MusicData->sound = false;
    run.store().saveSoundData();
    run.store().saveFirstLogin();
    run.store().saveFlag(1);
    EXPECT_EQ(run.store().isFirstLogin(), 1);
    EXPECT_EQ(run.store().isFlag(), 1);
  }
  // Both flags share one file, so saving one must carry the other along.
  EXPECT_EQ(readKeyValueFile(disk, "firstlogindata.txt"), json({{"firstLogin", 1}, {"flag", 1}}));
  GameRun again(disk);
  again.open();
  EXPECT_FALSE(again.reg().MusicData->sound);
  EXPECT_TRUE(again.reg().MusicData->music);
  EXPECT_EQ(again.store().isFirstLogin(), 1);
  EXPECT_EQ(again.store().isFlag(), 1);
  // A saved 0 is a real value: it reads back as 0, not as nullopt, and leaves firstLogin at 1.
  again.store().saveFlag(0);
  EXPECT_EQ(again.store().isFlag(), 0);
  EXPECT_EQ(readKeyValueFile(disk, "firstlogindata.txt"), json({{"firstLogin", 1}, {"flag", 0}}));
}

TEST(StoreSideFiles, EmptyFirstLoginDataIsNotWritten) {
  MemoryStorage disk;
  GameRun run(disk);
  run.open();
  // With no flag recorded there is nothing to store, so the call creates no file.
  run.store().saveIsFirstLoginData();
  EXPECT_FALSE(disk.exists("firstlogindata.txt"));
}

TEST(StoreSideFiles, FailedSideFileWriteIsReported) {
  MemoryStorage disk;
  GameRun run(disk);
  run.open();
  disk.failWrites = true;
  run.store().saveFirstLogin();
  EXPECT_TRUE(run.world.console.contains("firstlogindata.txt"));
  // The flag is set in memory even though its write failed, so the rest of the session treats the
  // first login as done.
  EXPECT_EQ(run.store().isFirstLogin(), 1);
}

TEST(StoreSignin, RewardIsAddedLoggedAndSaved) {
  MemoryStorage disk;
  std::function<void(long long)> signin;
  HostFunctions host;
  host.registerSignin = [&](std::function<void(long long)> cb) { signin = std::move(cb); };
  std::vector<std::string> toasts;
  host.showToast = [&](const std::string& text) { toasts.push_back(text); };
  GameRun run(disk, host);
  run.open();
  // The game must have handed its callback to the host by the time open() returns; calling an
  // empty std::function would throw.
  ASSERT_TRUE(signin);
  run.reg().GM.GoldCount = 10;
  // The count is compared as a difference, so saves made while opening do not matter.
  const int saves = run.store().saveCount();
  // One call has to do everything: raise the gold from 10 to 15, show one toast, log one event and
  // save once.
  signin(5);
  EXPECT_EQ(run.reg().GM.GoldCount, 15);
  EXPECT_EQ(toasts, (std::vector<std::string>{"+5 gold"})) << "the player sees the reward";
  EXPECT_EQ(run.store().saveCount(), saves + 1);
  ASSERT_FALSE(run.store().SyncData().empty());
  const json event = run.store().SyncData().back().toJson();
  EXPECT_EQ(event["name"], "signin");
  EXPECT_EQ(event["type"], SIGNIN);
  EXPECT_EQ(event["before"]["gold"], 10);
  EXPECT_EQ(event["after"]["gold"], 15);
  EXPECT_EQ(event["synctime"], run.world.clock.now());
  EXPECT_TRUE(run.world.console.contains("5"));
  // The test itself never saves, so the 15 found by this second run proves that the callback wrote
  // the state.
  GameRun again(disk);
  again.open();
  EXPECT_EQ(again.reg().GM.GoldCount, 15);
}

// The host's daily callback (the desktop host's) pays once per day, and each payment is
// shown as the plain callback shows it; a day already paid shows nothing.
TEST(StoreSignin, TheDailyRewardIsShownWhenItIsPaidAndOnlyThen) {
  MemoryStorage disk;
  std::function<void(long long, std::int64_t)> daily;
  HostFunctions host;
  host.registerDailySignin = [&](std::function<void(long long, std::int64_t)> cb) { daily = std::move(cb); };
  std::vector<std::string> toasts;
  host.showToast = [&](const std::string& text) { toasts.push_back(text); };
  GameRun run(disk, host);
  run.open();
  ASSERT_TRUE(daily);
  struct Case {
    std::int64_t day;
    long long gold;
    std::int64_t goldAfter;
    std::vector<std::string> toasts;
  };
  // The rows run in order against one game, and both gold and toasts accumulate. Day 100 pays 100,
  // its repeat changes nothing, and day 101 adds 40 to make 140, with two toasts in the list.
  for (const Case& c : {Case{100, 100, 100, {"+100 gold"}}, Case{100, 100, 100, {"+100 gold"}},
                        Case{101, 40, 140, {"+100 gold", "+40 gold"}}}) {
    SCOPED_TRACE("day " + std::to_string(c.day));
    // The callback takes the gold first and the day second, the reverse of the order in Case.
    daily(c.gold, c.day);
    EXPECT_EQ(run.reg().GM.GoldCount, c.goldAfter);
    EXPECT_EQ(toasts, c.toasts);
  }
}

TEST(StoreSignin, ARewardTheGoldCannotTakeIsIgnored) {
  MemoryStorage disk;
  std::vector<std::string> toasts;
  HostFunctions host;
  host.showToast = [&](const std::string& text) { toasts.push_back(text); };
  GameRun run(disk, host);
  run.open();
  run.reg().GM.GoldCount = 10;
  const auto events = run.store().SyncData().size();
  run.store().onSignin(-3);
  // Adding 5 here would pass the largest 64-bit value. The reward is dropped whole, not cut down
  // to the 1 that would still fit.
  run.reg().GM.GoldCount = INT64_MAX - 1;
  run.store().onSignin(5);
  EXPECT_EQ(run.reg().GM.GoldCount, INT64_MAX - 1);
  EXPECT_TRUE(toasts.empty()) << "no toast for a reward that was not paid";
  EXPECT_EQ(run.store().SyncData().size(), events);
}

TEST(StoreCache, TablesAndValuesFollowTheirRules) {
  TestWorld w;
  DataManager& s = *w.registry().dataManager;
  const json table = {{"a", 1}, {"b", json::array({1, 2})}};
  s.setTableforKey("t", table);
  json* stored = s.getTableforKey("t");
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(*stored, table);
  (*stored)["a"] = 2;  // the stored table itself, not a copy
  EXPECT_EQ((*s.getTableforKey("t"))["a"], 2);
  // Clearing a table empties it but keeps its key, so the lookup gives an empty table, whereas a
  // key that was never set gives nullptr.
  s.clearTableforKey("t");
  ASSERT_NE(s.getTableforKey("t"), nullptr);
  EXPECT_TRUE(s.getTableforKey("t")->empty());
  EXPECT_EQ(s.getTableforKey("absent"), nullptr);

  s.setValueforKey(7, "seven");
  // The number 7 and the text "7" are separate keys, while 7 and 7.0 are the same one. Clearing
  // the number later leaves the text entry alone.
  s.setValueforKey("7", "text seven");
  EXPECT_EQ(s.getValueforKey(7), json("seven"));
  EXPECT_EQ(s.getValueforKey(7.0), json("seven"));
  EXPECT_EQ(s.getValueforKey("7"), json("text seven"));
  // A stored false reads back like a missing value, so callers cannot tell the two apart. A stored
  // 0 is kept as a value.
  s.setValueforKey("off", false);
  EXPECT_EQ(s.getValueforKey("off"), std::nullopt);
  s.setValueforKey("zero", 0);
  EXPECT_EQ(s.getValueforKey("zero"), json(0));
  s.clearValueforKey(7);
  EXPECT_EQ(s.getValueforKey(7), std::nullopt);
  EXPECT_EQ(s.getValueforKey("7"), json("text seven"));
  // Unlike clearing a single table, this removes the keys as well, for tables and values alike.
  s.clear();
  EXPECT_EQ(s.getTableforKey("t"), nullptr);
  EXPECT_EQ(s.getValueforKey("7"), std::nullopt);
}

TEST(StoreCache, MissingKeysAndNonTablesAreRefusedWithAMessage) {
  TestWorld w;
  DataManager& s = *w.registry().dataManager;
  s.setTableforKey(nullptr, json::object());
  EXPECT_EQ(s.getTableforKey(nullptr), nullptr);
  s.setValueforKey(nullptr, 1);
  EXPECT_EQ(s.getValueforKey(nullptr), std::nullopt);
  // Each of the four calls with a null key logs one line and returns normally, so bad keys do not
  // stop the game.
  EXPECT_EQ(w.console.lines.size(), 4u);
  for (const auto& line : w.console.lines) EXPECT_NE(line.find("key is missing"), std::string::npos) << line;
  // The refused value is not stored at all, so the key stays absent.
  s.setTableforKey("t", 5);
  EXPECT_EQ(s.getTableforKey("t"), nullptr);
  EXPECT_TRUE(w.console.contains("not a table"));
}

}  // namespace
}  // namespace mirelux
