#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/HostFunctions.h"
#include "host/DesktopHostUi.h"

namespace mirelux {

class Clock;
class Console;
class Http;
class Storage;

// The stand-in host that makes the game playable on a computer. It keeps its own small
// file ("desktophost.json") in the data directory: whether the player is logged in
// (a login lasts across restarts) and the last calendar day a sign-in reward was given.
// The first time each day that it finds the player logged in (at the quiet login check
// at start, or when the player logs in) it reports the day's reward of gold.
//
// Each player of this host has an ssid of its own and a login key, both drawn once from
// the system's random source and kept in the same file. While logged in, it logs in to
// the game server (POST "api/login") and hands the session it gets (the check and
// verify values) to the game's requests; it logs in again at each start and, when it
// has no session, at most every RETRY_SECONDS as the game asks for the cookie.
// The stand-in host's daily sign-in reward, in gold, unless it is told otherwise (the
// desktop's command line); the balance simulation's daily reward by default.
inline constexpr long long DEFAULT_SIGNIN_GOLD = 100;

class DesktopHost {
 public:
  static constexpr const char* STATE_FILE = "desktophost.json";
  static constexpr const char* PLAYER_NAME = "Islander";

  static constexpr const char* LOGIN_PATH = "api/login";
  static constexpr long long RETRY_SECONDS = 10;

  // `newToken` gives a fresh random hex text (for the ssid and the key); by default the
  // system's random device.
  DesktopHost(Clock& clock, Storage& storage, Console& console, long long dailyReward,
              std::function<std::string()> newToken = {});

  // The game server to log in to (its base URL ends in "/"); without one, the game's
  // requests carry the ssid and the default check and verify values.
  void useServer(Http* http, std::string baseUrl, std::string version = "1.0.0");
  ~DesktopHost();
  DesktopHost(const DesktopHost&) = delete;
  DesktopHost& operator=(const DesktopHost&) = delete;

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
  const std::string& ssid() const { return ssid_; }
  bool hasSession() const { return !check_.empty(); }
  // Moves the HTTP client on until the login to the server has its answer (at most
  // `limitMs` of real time): a scripted run logs in as a player would, waiting for it.
  void finishLogin(int limitMs);
  const std::string& lastRewardDay() const { return lastRewardDay_; }

 private:
  void openMine(int autoLogin, const std::string& petList, long long gold, HostFunctions::TextCallback cb);
  void rewardIfDue();
  std::string takeAnswer();
  std::string today() const;
  std::int64_t todayNumber() const;  // the local calendar day, in days since the epoch
  void load();
  void save();
  void logInToServer();
  void onServerReply(long status, const std::string& body);

  Clock& clock_;
  Storage& storage_;
  Console& console_;
  long long dailyReward_;
  DesktopHostUi* ui_ = nullptr;
  std::function<void()> quit_;
  std::function<void(long long)> signin_;
  std::function<void(long long, std::int64_t)> dailySignin_;
  bool loggedIn_ = false;
  std::string lastRewardDay_;
  std::optional<std::string> nextAnswer_;
  std::function<std::string()> newToken_;
  std::string ssid_, key_;
  Http* http_ = nullptr;
  std::string baseUrl_, version_;
  std::string check_, verify_;  // the server's session, while logged in
  bool loggingIn_ = false;
  std::uint64_t loginRequest_ = 0;
  long long lastLoginAttempt_ = 0;
};

}  // namespace mirelux
