#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/EventRecord.h"
#include "core/Fate.h"
#include "core/UploadBackoff.h"

namespace mirelux {

class Registry;
class NetWorkManager;
class SyncLogFile;
class StateFile;
class GameStateText;
class OnlineState;

// The one store of the game's state: opens GM from the state file, saves it after every
// change, takes the player's state from the host at login, keeps the two side files,
// and carries the event log and its upload.
class DataManager {
 public:
  explicit DataManager(Registry& registry);
  ~DataManager();

  // --- game state ---
  void initGameState();
  // Inside a change (below) the save waits for the change's end; outside it writes now.
  void saveGameState();

  // One change of the game: a player action or a settlement step. The saves asked for
  // and the events logged inside it are held back; when the outermost change ends, the
  // state is written first, then the events are appended to the log. Changes nest.
  //
  // Why this order: the log is what leaves the device. An event appended before its
  // change is saved could reach the server although a kill lost the change (gold paid
  // out twice, a sale the player never made); a change saved before its event is still
  // on the device and the event is made again from it at the next start.
  class Change {
   public:
    explicit Change(DataManager& store) : store_(store) { store_.beginChange(); }
    ~Change() { store_.endChange(); }
    Change(const Change&) = delete;
    Change& operator=(const Change&) = delete;

   private:
    DataManager& store_;
  };
  void login(int loginState);
  int isUserLogin() const;
  nlohmann::json getPetList() const;
  void saveSoundData();
  std::optional<std::int64_t> isFirstLogin() const;
  void saveFirstLogin();
  std::optional<std::int64_t> isFlag() const;
  void saveFlag(std::int64_t flag);
  void saveIsFirstLoginData();
  void onSignin(long long gold);  // the sign-in callback registered with the host
  // The daily callback registered with the host: pays the day's reward once per day.
  void onDailySignin(long long gold, std::int64_t day);
  // The toast that tells the player a reward was paid ("+100 gold").
  static std::string rewardNotice(long long gold);

  // --- key/value cache (memory only); a null key is a missing key ---
  void setTableforKey(const nlohmann::json& key, const nlohmann::json& table);
  nlohmann::json* getTableforKey(const nlohmann::json& key);
  void setValueforKey(const nlohmann::json& key, const nlohmann::json& value);
  std::optional<nlohmann::json> getValueforKey(const nlohmann::json& key) const;
  void clearValueforKey(const nlohmann::json& key);
  void clearTableforKey(const nlohmann::json& key);
  void clear();

  // --- event log ---
  void buyFood_toServer(std::int64_t foodId, std::int64_t goldBefore, std::int64_t goldAfter, std::int64_t foodBefore,
                        std::int64_t foodAfter, std::int64_t time);
  void sellGift_toServer(std::int64_t giftId, std::int64_t goldBefore, std::int64_t goldAfter, std::int64_t giftBefore,
                         std::int64_t giftAfter, std::int64_t time);
  void putFood_toServer(std::int64_t foodId, std::int64_t foodBefore, std::int64_t foodAfter,
                        const std::shared_ptr<const Fate>& fate, std::int64_t time);
  void changFood_toServer(std::int64_t foodId, std::int64_t foodBefore, std::int64_t foodAfter,
                          const std::shared_ptr<const Fate>& fate, std::int64_t time);
  void foodEmpty_toServer(std::int64_t time);
  void petCome_toServer(std::int64_t petId, std::int64_t stateBefore, std::int64_t stateAfter, std::int64_t time);
  void petLeave_toServer(std::int64_t petId, std::int64_t giftId, std::int64_t giftBefore, std::int64_t giftAfter,
                         std::int64_t time);
  void signin_toServer(std::int64_t goldBefore, std::int64_t goldAfter, std::int64_t time);
  void syncToServer(EventRecord record);
  void sendSyncToServer();
  void saveSyncData();
  void loadSyncData();
  // Between hold and release (they nest) the changes of the log reach the disk in one
  // write, at the release: for a burst of events in one step (the settlement's replay).
  void holdSyncWrites();
  void releaseSyncWrites();
  // Writes the log again when an earlier write failed (a full disk); each tick does.
  void retrySyncWrites();

  static constexpr const char* SYNC_PATH = "api/sync/add";
  // The start-up prints at most this many of the newest settlement records.
  static constexpr std::size_t SHOWN_RECORDS = 20;
  // What the player is shown when the game or its event log could not be written.
  static constexpr const char* SAVE_FAILED_NOTICE = "The game could not be saved; it tries again at the next change";

  const std::deque<EventRecord>& SyncData() const { return syncData_; }
  bool isSend() const { return isSend_; }
  // One line: records queued, those held for players not logged in now, records refused
  // and kept aside, the next try after a failure.
  std::string uploadStatus() const;
  const UploadBackoff& backoff() const { return backoff_; }
  NetWorkManager& network();

  // No record is posted from now on (the developer scenes' events stay on the device).
  void stopPosting() { posting_ = false; }

  // How many times saveGameState has run (for tests and benchmarks).
  int saveCount() const { return saveCount_; }
  // The state file facility, set up by initGameState (nothing before).
  StateFile* stateFile() { return stateFile_.get(); }
  // The state kept online, set up by initGameState (nothing before).
  OnlineState* onlineState() { return online_.get(); }
  // Runs when this device's state and the one saved online are found apart (the player
  // is then to choose, see OnlineState::choose).
  void onStatesApart(std::function<void()> apart) { statesApart_ = std::move(apart); }

 private:
  SyncLogFile& syncFile();
  void beginChange();
  void endChange();
  void writeGameState();
  struct PendingEvent {
    const char* operation;  // the logging operation, named on the console; "" for none
    EventRecord record;
  };
  void logAs(const char* operation, EventRecord record);
  void appendToLog(std::deque<PendingEvent> events);

  Registry& reg_;
  std::unique_ptr<NetWorkManager> network_;
  std::deque<EventRecord> syncData_;
  std::shared_ptr<SyncLogFile> syncFile_;  // the log on disk, made at its first use
  bool isSend_ = false;
  UploadBackoff backoff_;
  void setAsideRefused(std::size_t index, const std::string& why);
  // A state whose player is not known becomes the logged-in player's (in memory; it is
  // written with the next save, which comes before any record made from it is logged).
  void adoptOwner();
  int saveCount_ = 0;
  int changeDepth_ = 0;
  bool posting_ = true;
  bool savePending_ = false;
  std::deque<PendingEvent> pendingEvents_;  // logged inside the open change
  std::map<std::string, nlohmann::json> tableCache_;
  std::map<std::string, nlohmann::json> valueCache_;
  std::unique_ptr<StateFile> stateFile_;
  std::unique_ptr<OnlineState> online_;
  std::function<void()> statesApart_;
  std::unique_ptr<GameStateText> stateText_;  // the JSON text of GM, Sync kept between saves

  void logEventsOfLastChange();
  void bringRestoredStateForward();
  void loadMusicData();
  void loadFirstLoginData();
  void writeSideFile(const std::string& name, const nlohmann::json& map);
  void takeLoginAnswer(const std::string& text);
  // The cache's key for a text or number key; nothing (after a console message naming
  // `operation`) for a missing key or one of another type.
  std::optional<std::string> cacheKey(const char* operation, const nlohmann::json& key) const;
};

}  // namespace mirelux
