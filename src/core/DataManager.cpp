// The game state half of the store: opening and saving GM, login, sign-in rewards, the
// two side files and the key/value cache. The event log lives in DataManagerEvents.cpp.
#include "core/DataManager.h"

#include <algorithm>

#include "base/Clock.h"
#include "base/Console.h"
#include "core/GameStateJson.h"
#include "core/GameStateReader.h"
#include "core/GameStateText.h"
#include "core/JsonShape.h"
#include "core/KeyValueFile.h"
#include "core/NetWorkManager.h"
#include "core/OnlineState.h"
#include "core/PlayerActions.h"
#include "core/PrintR.h"
#include "core/RecordOwners.h"
#include "core/Registry.h"
#include "core/StateCatchUp.h"
#include "core/StateFileHook.h"
#include "core/SyncManager.h"

namespace mirelux {

using nlohmann::json;

namespace {

constexpr const char* MUSIC_FILE = "musicdata.txt";
constexpr const char* FIRST_LOGIN_FILE = "firstlogindata.txt";

// A switch of "musicdata.txt": a boolean as it is; a number that read back in place of
// a boolean is on only when it is 1.
std::optional<bool> switchValue(const json& map, const char* key) {
  auto it = map.find(key);
  if (it == map.end()) return std::nullopt;
  if (it->is_boolean()) return it->get<bool>();
  if (it->is_number()) return it->get<double>() == 1.0;
  return std::nullopt;
}

// A flag of "firstlogindata.txt": a whole number (a boolean counts as 1 or 0).
std::optional<std::int64_t> flagValue(const json& map, const char* key) {
  auto it = map.find(key);
  if (it == map.end() || it->is_null()) return std::nullopt;
  if (it->is_boolean()) return it->get<bool>() ? 1 : 0;
  try {
    return wholeNumber(*it, key);
  } catch (const JsonShapeError&) {
    return std::nullopt;
  }
}

}  // namespace

DataManager::DataManager(Registry& registry)
    : reg_(registry),
      network_(std::make_unique<NetWorkManager>(registry)),
      backoff_(static_cast<std::uint64_t>(registry.clock().now())),
      stateText_(std::make_unique<GameStateText>()) {}

DataManager::~DataManager() = default;

// ---------------------------------------------------------------- opening the state

void DataManager::initGameState() {
  // 1. The state file facility with its signing secret and the encode/decode hook.
  const Settings& settings = reg_.services.settings;
  stateFile_ = std::make_unique<StateFile>(
      openGameStateFile(reg_.storage(), settings.stateKey, settings.stateSecret, reg_.console()));

  // 2. The event log from its side file.
  loadSyncData();

  // 3, 4. The side files.
  loadMusicData();
  loadFirstLoginData();

  // 5, 6. The state itself: the main file, else the backup.
  if (reg_.debugging()) reg_.console().line("======== DataManager: loading the game state ========");
  std::optional<GameState> read;
  const bool fresh = !reg_.storage().exists(stateFile_->fileName()) && !reg_.storage().exists(stateFile_->backupName());
  auto loaded = stateFile_->load(reg_.clock().now(), gameStateReader(read));
  for (const auto& kept : loaded.movedAside)
    reg_.console().line("The damaged state file was kept as \"" + kept + "\".");

  // 7. A state came back: GM from it, field by field.
  // 8. Nothing came back: the first-start state; nothing is written until the first save.
  if (loaded.found && read) {
    reg_.GM = std::move(*read);
    if (loaded.from != stateFile_->fileName()) {
      reg_.console().line("The game state was restored from \"" + loaded.from + "\".");
      bringRestoredStateForward();
    }
  } else {
    reg_.GM = GameState{};
  }
  reg_.gmOpened = true;
  logEventsOfLastChange();
  // The state kept online: a directory without a state file takes the server's, and a
  // state chosen over the online one is saved again above its counter.
  OnlineState::Hooks online;
  online.restored = [this](GameState restored) {
    reg_.GM = std::move(restored);
    reg_.GM.LastEvents.clear();  // the other device's events went to the log there
    // Fetched under the session of the player logged in now: it is that player's state.
    reg_.GM.Owner = network_->sessionPlayer();
  };
  online.differ = [this](const OnlineState::Copy&, const OnlineState::Copy&) {
    if (statesApart_) statesApart_();
  };
  online.resave = [this](std::int64_t changes) {
    reg_.GM.Changes = std::max(reg_.GM.Changes, changes);
    saveGameState();
  };
  online_ = std::make_unique<OnlineState>(reg_, *stateFile_, *network_, std::move(online));
  online_->opened(reg_.GM.Changes, fresh);

  // 9. GM on the console. A long history is summed up: its last records are shown and
  // the earlier ones counted, so a player away for weeks does not start with a line of
  // megabytes (and a copy of the whole history in memory).
  json sync = json::array();
  const std::size_t records = reg_.GM.Sync.size();
  const std::size_t from = records > SHOWN_RECORDS ? records - SHOWN_RECORDS : 0;
  if (from > 0) sync.push_back(std::to_string(from) + " earlier records not shown");
  for (std::size_t k = from; k < records; ++k) sync.push_back(settlementRecordToJson(reg_.GM.Sync[k]));
  json printed = gameStateToJson(reg_.GM, std::move(sync));
  printed.erase("Owner");  // the player's ssid stays off the console, as the cookie does
  std::string shown = print_r(printed, reg_.console(), true);
  if (!shown.empty() && shown.back() == '\n') shown.pop_back();
  reg_.console().line(shown);

  // 10. Sign-in rewards from the host, for the life of the application.
  reg_.bridge.registerSignin([this](long long gold) { onSignin(gold); });
  reg_.bridge.registerDailySignin([this](long long gold, std::int64_t day) { onDailySignin(gold, day); });

  // 11. The start-up settlement and its timer. A state nobody is known to own (a fresh
  // install, a state file written before states named their player) becomes the
  // logged-in player's first, so the settlement's records are that player's.
  adoptOwner();
  reg_.syncManager->syncOnStart();
}

// The state is written before its events reach the log, so a kill between the two leaves
// the log short of the events the state was saved with. The log then ends with the first
// of them (the append was cut short) or with none: the rest is logged here. When the log
// holds none of them they may also have been taken by the server already; they are
// logged again, and the server keeps one copy of a record it is sent twice.
void DataManager::logEventsOfLastChange() {
  const auto& last = reg_.GM.LastEvents;
  if (last.empty()) return;
  std::vector<nlohmann::json> wanted;
  wanted.reserve(last.size());
  for (const auto& e : last) wanted.push_back(e.toJson());
  // The largest k such that the log ends with the first k events (all of them, a part of
  // them when the append was cut short); a log that ends with the last events after the
  // first ones were taken by the server holds them too.
  auto endsWith = [&](std::size_t from, std::size_t to) {
    const std::size_t n = to - from;
    if (syncData_.size() < n) return false;
    for (std::size_t k = 0; k < n; ++k)
      if (syncData_[syncData_.size() - n + k].toJson() != wanted[from + k]) return false;
    return true;
  };
  for (std::size_t from = 0; from < wanted.size(); ++from)
    if (endsWith(from, wanted.size())) return;
  std::size_t have = 0;
  for (std::size_t k = wanted.size() - 1; k >= 1; --k)
    if (endsWith(0, k)) {
      have = k;
      break;
    }
  std::deque<PendingEvent> missing;
  for (std::size_t k = have; k < last.size(); ++k) {
    missing.push_back({"", last[k]});
    missing.back().record.owner = reg_.GM.Owner;  // made from this state: its player's
  }
  reg_.console().line("The event log lacked " + std::to_string(missing.size()) +
                      " event(s) of the last saved change; they are logged again.");
  appendToLog(std::move(missing));
}

// The backup is one change older than the newest events in the log: the events logged
// after its own are taken into it, and the result is saved as the new main file.
void DataManager::bringRestoredStateForward() {
  try {
    // Only this player's events (and those that name nobody) belong to this state.
    std::deque<EventRecord> own;
    for (const auto& r : syncData_)
      if (reg_.GM.Owner.empty() || RecordOwners::mayPost(r, reg_.GM.Owner)) own.push_back(r);
    const std::size_t taken = bringForward(reg_.GM, own);
    if (taken == 0) return;
    reg_.console().line("The restored state was brought forward by " + std::to_string(taken) +
                        " event(s) of the log that came after it.");
    writeGameState();
  } catch (const std::exception& e) {
    reg_.console().line(std::string("The restored state could not be brought forward (") + e.what() +
                        "); it is used as it was restored.");
  }
}

void DataManager::loadMusicData() {
  MusicSettings music;
  // A damaged file is kept aside, so writing the settings anew overwrites nothing.
  if (auto map = readSideFile(reg_.storage(), MUSIC_FILE, SMALL_FILE_LIMITS, reg_.clock().now(), reg_.console(),
                              "music and sound are on")) {
    if (auto v = switchValue(*map, "music")) music.music = *v;
    if (auto v = switchValue(*map, "sound")) music.sound = *v;
    reg_.MusicData = music;
    return;
  }
  reg_.MusicData = music;
  saveSoundData();
}

void DataManager::loadFirstLoginData() {
  FirstLoginFlags flags;
  if (auto map = readSideFile(reg_.storage(), FIRST_LOGIN_FILE, SMALL_FILE_LIMITS, reg_.clock().now(), reg_.console(),
                              "the guide marker and the settings flag start unset")) {
    flags.firstLogin = flagValue(*map, "firstLogin");
    flags.flag = flagValue(*map, "flag");
  }
  reg_.FirstLoginData = flags;
}

// ---------------------------------------------------------------- saving the state

void DataManager::saveGameState() {
  if (changeDepth_ > 0) {
    savePending_ = true;
    return;
  }
  writeGameState();
}

void DataManager::beginChange() { ++changeDepth_; }

void DataManager::endChange() {
  if (--changeDepth_ > 0) return;
  if (!savePending_ && pendingEvents_.empty()) return;
  savePending_ = false;
  reg_.GM.LastEvents.clear();
  for (const auto& e : pendingEvents_) reg_.GM.LastEvents.push_back(e.record);
  writeGameState();
  std::deque<PendingEvent> events;
  events.swap(pendingEvents_);
  appendToLog(std::move(events));
}

void DataManager::writeGameState() {
  ++saveCount_;
  if (reg_.debugging()) reg_.console().line("======== DataManager: saving the game state ========");
  if (!stateFile_) {
    // Before the state is opened GM is not the player's: writing it would replace the
    // player's save with an empty one.
    reg_.console().diag("saveGameState before initGameState: nothing saved");
    return;
  }
  ++reg_.GM.Changes;
  if (auto why = stateFile_->saveText(stateText_->write(reg_.GM), reg_.clock().now())) {
    reg_.console().line("The game could not be saved (" + *why + "); the previous save is kept.");
    reg_.bridge.showToast(SAVE_FAILED_NOTICE);
  } else if (online_) {
    online_->saved(reg_.GM.Changes);
  }
}

// ---------------------------------------------------------------- host: login, sign-in

// The reward is shown to the player as the host's toast once it is paid, whichever way
// the host hands it over.
void DataManager::onSignin(long long gold) {
  if (reg_.actions->signin(gold)) reg_.bridge.showToast(rewardNotice(gold));
}

void DataManager::onDailySignin(long long gold, std::int64_t day) {
  if (reg_.actions->dailyReward(gold, day)) reg_.bridge.showToast(rewardNotice(gold));
}

std::string DataManager::rewardNotice(long long gold) { return "+" + std::to_string(gold) + " gold"; }

void DataManager::login(int loginState) {
  const std::string petList = getPetList().dump();
  const long long gold = reg_.GM.GoldCount;
  reg_.bridge.openMine(loginState, petList, gold, [this](const std::string& text) { takeLoginAnswer(text); });
}

void DataManager::takeLoginAnswer(const std::string& text) {
  reg_.console().line("login answer: " + text);
  LoginAnswer answer = parseLoginAnswer(text);
  switch (answer.kind) {
    case LoginAnswer::Kind::NoChange:
      // The state stays whose it was; one nobody owned becomes the logged-in player's.
      adoptOwner();
      return;
    case LoginAnswer::Kind::Rejected:
      reg_.console().line("login: the host's answer was not used (" + answer.problem +
                          "); the game state stays as it was");
      return;
    case LoginAnswer::Kind::State: {
      // The old player's island is settled up to now first, so its gifts and events stay
      // the old player's (they name the state's owner, not the session the host reports
      // now) and are queued before the new player's; the new player starts from the
      // host's state, which is the player's the host has logged in. The days paid stay
      // paid: the host hands the reward over after the state.
      reg_.syncManager->syncFromFate(reg_.syncManager->now());
      Change change(*this);
      std::vector<std::int64_t> days = reg_.GM.SigninDays;
      reg_.GM = std::move(answer.state);
      reg_.GM.Owner = isUserLogin() == 1 ? network_->sessionPlayer() : std::string();
      days.insert(days.end(), reg_.GM.SigninDays.begin(), reg_.GM.SigninDays.end());
      std::sort(days.begin(), days.end());
      days.erase(std::unique(days.begin(), days.end()), days.end());
      reg_.GM.SigninDays = std::move(days);
      saveGameState();
      return;
    }
  }
}

int DataManager::isUserLogin() const { return reg_.bridge.userLoginStatus(); }

void DataManager::adoptOwner() {
  if (reg_.gmOpened && reg_.GM.Owner.empty() && isUserLogin() == 1) reg_.GM.Owner = network_->sessionPlayer();
}

json DataManager::getPetList() const {
  json list = json::array();
  for (const auto& [id, pet] : reg_.tables.PetsTable) {
    json entry = pet.raw;
    std::int64_t state = 0;
    for (const auto& p : reg_.GM.PetsData)
      if (p.petId == id) {
        state = p.petState;
        break;
      }
    entry["petState"] = state;
    list.push_back(std::move(entry));
  }
  return list;
}

// ---------------------------------------------------------------- side files

void DataManager::writeSideFile(const std::string& name, const json& map) {
  if (auto why = writeKeyValueFile(reg_.storage(), name, map))
    reg_.console().line("The settings could not be saved (" + *why + "); the previous file is kept.");
}

void DataManager::saveSoundData() {
  if (!reg_.MusicData) return;
  writeSideFile(MUSIC_FILE, json{{"music", reg_.MusicData->music}, {"sound", reg_.MusicData->sound}});
}

std::optional<std::int64_t> DataManager::isFirstLogin() const {
  return reg_.FirstLoginData ? reg_.FirstLoginData->firstLogin : std::nullopt;
}

void DataManager::saveFirstLogin() {
  if (!reg_.FirstLoginData) reg_.FirstLoginData.emplace();
  reg_.FirstLoginData->firstLogin = 1;
  saveIsFirstLoginData();
}

std::optional<std::int64_t> DataManager::isFlag() const {
  return reg_.FirstLoginData ? reg_.FirstLoginData->flag : std::nullopt;
}

void DataManager::saveFlag(std::int64_t flag) {
  if (!reg_.FirstLoginData) reg_.FirstLoginData.emplace();
  reg_.FirstLoginData->flag = flag;
  saveIsFirstLoginData();
}

void DataManager::saveIsFirstLoginData() {
  if (!reg_.FirstLoginData || reg_.FirstLoginData->empty()) return;
  json map = json::object();
  if (reg_.FirstLoginData->firstLogin) map["firstLogin"] = *reg_.FirstLoginData->firstLogin;
  if (reg_.FirstLoginData->flag) map["flag"] = *reg_.FirstLoginData->flag;
  writeSideFile(FIRST_LOGIN_FILE, map);
}

// ---------------------------------------------------------------- key/value cache

// Text keys and number keys are kept apart ("1" and 1 are different keys); a whole
// number and the same number written as a real are one key.
std::optional<std::string> DataManager::cacheKey(const char* operation, const json& key) const {
  if (key.is_string()) return "s:" + key.get<std::string>();
  if (key.is_number()) return "n:" + formatJsonNumber(key);
  if (key.is_null()) {
    reg_.console().line(std::string(operation) + ": the key is missing");
  } else {
    reg_.console().line(std::string(operation) + ": the key must be a text or a number, not a " + key.type_name());
  }
  return std::nullopt;
}

void DataManager::setTableforKey(const json& key, const json& table) {
  auto k = cacheKey("setTableforKey", key);
  if (!k) return;
  if (!table.is_object() && !table.is_array()) {
    reg_.console().line(std::string("setTableforKey: the value is not a table but a ") + table.type_name());
    return;
  }
  tableCache_[*k] = table;  // a deep copy
}

json* DataManager::getTableforKey(const json& key) {
  auto k = cacheKey("getTableforKey", key);
  if (!k) return nullptr;
  auto it = tableCache_.find(*k);
  return it == tableCache_.end() ? nullptr : &it->second;
}

void DataManager::setValueforKey(const json& key, const json& value) {
  auto k = cacheKey("setValueforKey", key);
  if (!k) return;
  valueCache_[*k] = value;
}

std::optional<json> DataManager::getValueforKey(const json& key) const {
  auto k = cacheKey("getValueforKey", key);
  if (!k) return std::nullopt;
  auto it = valueCache_.find(*k);
  if (it == valueCache_.end() || it->second.is_null() || it->second == json(false)) return std::nullopt;
  return it->second;
}

void DataManager::clearValueforKey(const json& key) {
  if (key.is_string() || key.is_number()) valueCache_.erase(*cacheKey("clearValueforKey", key));
}

void DataManager::clearTableforKey(const json& key) {
  if (!key.is_string() && !key.is_number()) return;
  auto it = tableCache_.find(*cacheKey("clearTableforKey", key));
  if (it != tableCache_.end()) it->second = it->second.is_array() ? json::array() : json::object();
}

void DataManager::clear() {
  tableCache_.clear();
  valueCache_.clear();
}

}  // namespace mirelux
