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

  // One copy of the player's state, for the player to choose between.
  struct Copy {
    GameState state;
    std::int64_t changes = 0;
    std::int64_t savedAt = 0;  // seconds since the epoch; 0 when not known
  };
  struct Hooks {
    // The server's state, already the state file of this directory, to be used as GM.
    std::function<void(GameState)> restored;
    // This device's and the server's states differ.
    std::function<void(const Copy& here, const Copy& online)> differ;
  };

  OnlineState(Registry& registry, StateFile& file, NetWorkManager& network, Hooks hooks);

  // The state as opened at start: its counter.
  void opened(std::int64_t changes);
  // Called while the player is online (each tick of the event log's upload).
  void tick();
  // After each save: the counter the state file now holds.
  void saved(std::int64_t changes);

  Phase phase() const { return phase_; }
  std::int64_t inStepAt() const { return synced_; }
  bool uploading() const { return inFlight_; }

 private:
  void load();
  void compare(const nlohmann::json& res);
  void upload();
  void keepSynced(std::int64_t changes);
  std::optional<GameState> readServerCopy(const std::string& bytes, std::string& error);

  Registry& reg_;
  StateFile& file_;
  NetWorkManager& network_;
  Hooks hooks_;
  Phase phase_ = Phase::Unknown;
  std::int64_t synced_ = 0;  // the server's counter this device's state is based on
  std::int64_t latest_ = 0;  // the counter of the state file
  bool inFlight_ = false;
  std::int64_t retryAt_ = 0;
};

}  // namespace mirelux
