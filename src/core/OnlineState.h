#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/GameState.h"

namespace mirelux {

class NetWorkManager;
class Registry;
class StateFile;

// The player's state kept on the game server too, so that a new device gets the
// collection back. Once per start, when the player is online, the server's copy is
// compared with this device's: a data directory without a state file takes the
// server's; a server that has none, or has exactly the state this device last saw there,
// gets this device's; two states that went apart are handed to `differ` and nothing is
// uploaded until one is chosen. After that every save is uploaded, at most one at a time
// (the newest wins), based on the server's counter this device last saw, so that the
// server keeps it only over that one. The counter last in step is kept in FILE.
class OnlineState {
 public:
  static constexpr const char* SAVE_PATH = "api/state/save";
  static constexpr const char* LOAD_PATH = "api/state/load";
  static constexpr const char* FILE = "onlinestate.txt";
  // The server's copy while it is checked (and, when it differs, until one is chosen).
  static constexpr const char* SERVER_COPY = "UserFile.txt.online";
  static constexpr std::int64_t RETRY_SECONDS = 30;

  enum class Phase { Unknown, Comparing, InStep, Differ };
  enum class Choice { ThisDevice, Online };

  // One copy of the player's state, for the player to choose between.
  struct Copy {
    GameState state;
    std::int64_t changes = 0;
    std::int64_t lastPlayed = 0;  // the state's last settled instant (0: never played)
  };
  struct Hooks {
    // The server's state, already the state file of this directory, to be used as GM.
    std::function<void(GameState)> restored;
    // This device's and the server's states differ.
    std::function<void(const Copy& here, const Copy& online)> differ;
    // This device's state chosen over the online one: saved again with at least `changes`
    // (then uploaded over the online one).
    std::function<void(std::int64_t changes)> resave;
  };
  // "1,240 gold, 14 pets, 2 hours ago" (the last instant played, seen at `now`).
  static std::string describe(const Copy& copy, std::int64_t now);
  // The name the copy not chosen is kept under: "UserFile.txt.other-<now>".
  static std::string setAsideName(const std::string& stateFile, std::int64_t now);

  OnlineState(Registry& registry, StateFile& file, NetWorkManager& network, Hooks hooks);

  // The state as opened at start: its counter, and whether the directory had no state
  // file (a new device: what it saves before its first login is kept aside, and the
  // server's state is taken).
  void opened(std::int64_t changes, bool fresh = false);
  // Called while the player is online (each tick of the event log's upload).
  void tick();
  // After each save: the counter the state file now holds.
  void saved(std::int64_t changes);

  // The player's choice while the phase is Differ. The copy not chosen is kept in this
  // directory (setAsideName) before anything replaces it. Gives the name it is kept
  // under, or nothing when there was no choice to make or the copy could not be kept
  // (then nothing changes).
  std::optional<std::string> choose(Choice choice);
  // The two copies while the phase is Differ.
  const std::optional<Copy>& here() const { return here_; }
  const std::optional<Copy>& online() const { return online_; }

  Phase phase() const { return phase_; }
  std::int64_t inStepAt() const { return synced_; }
  bool uploading() const { return inFlight_; }

 private:
  void load();
  void compare(const nlohmann::json& res);
  void upload();
  void keepSynced(std::int64_t changes);
  // A free "UserFile.txt.other-<now>" name holding this device's state file; nothing
  // when it cannot be written.
  std::optional<std::string> keepThisDevicesAside();
  // setAsideName for now, with "-1", "-2"... added while that name is taken.
  std::string freeAsideName() const;
  std::optional<GameState> readServerCopy(const std::string& bytes, std::string& error);

  Registry& reg_;
  StateFile& file_;
  NetWorkManager& network_;
  Hooks hooks_;
  Phase phase_ = Phase::Unknown;
  std::int64_t synced_ = 0;  // the server's counter this device's state is based on
  std::int64_t latest_ = 0;  // the counter of the state file
  bool inFlight_ = false;
  bool fresh_ = false;
  std::int64_t retryAt_ = 0;
  std::optional<Copy> here_, online_;
};

}  // namespace mirelux
