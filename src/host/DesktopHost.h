#pragma once
#include <functional>
#include <optional>
#include <string>

#include "core/HostFunctions.h"
#include "host/DesktopHostUi.h"

namespace mirelux {

class Clock;
class Console;
class Storage;

// The stand-in host that makes the game playable on a computer. It keeps its own small
// file ("desktophost.json") in the data directory: whether the player is logged in
// (a login lasts across restarts) and the last calendar day a sign-in reward was given.
// The first time each day that it finds the player logged in (at the quiet login check
// at start, or when the player logs in) it reports the day's reward of gold.
class DesktopHost {
 public:
  static constexpr const char* STATE_FILE = "desktophost.json";
  static constexpr const char* PLAYER_NAME = "Islander";

  DesktopHost(Clock& clock, Storage& storage, Console& console, long long dailyReward);

  // The bridge functions this host offers the game.
  HostFunctions functions();

  // Where its screens are drawn; without one, a screen that would show answers as if it
  // had been closed at once.
  void setUi(DesktopHostUi* ui) { ui_ = ui; }
  void setQuitHandler(std::function<void()> quit) { quit_ = std::move(quit); }

  // Hooks of the scripted driver.
  void reportSignin(long long gold);          // "signin AMOUNT"
  void setLoggedIn(bool on);                  // "login on|off"
  void setNextAnswer(std::string stateText);  // "host-state FILE"

  bool loggedIn() const { return loggedIn_; }
  const std::string& lastRewardDay() const { return lastRewardDay_; }

 private:
  void openMine(int autoLogin, const std::string& petList, long long gold, HostFunctions::TextCallback cb);
  void rewardIfDue();
  std::string takeAnswer();
  std::string today() const;
  void load();
  void save();

  Clock& clock_;
  Storage& storage_;
  Console& console_;
  long long dailyReward_;
  DesktopHostUi* ui_ = nullptr;
  std::function<void()> quit_;
  std::function<void(long long)> signin_;
  bool loggedIn_ = false;
  std::string lastRewardDay_;
  std::optional<std::string> nextAnswer_;
};

}  // namespace mirelux
