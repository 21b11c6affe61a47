#pragma once
#include <string>

#include "core/HostFunctions.h"

namespace mirelux {

class Console;

// The wrappers through which the game reaches its host. Each does nothing and gives
// nothing when the host lacks the function; the value getters fall back to defaults.
class HostBridge {
 public:
  HostBridge(HostFunctions functions, Console& console);

  void openMine(int autoLogin, const std::string& petList, long long gold, HostFunctions::TextCallback cb);
  void openCommunity(HostFunctions::DoneCallback cb);
  void openMessage(HostFunctions::DoneCallback cb);
  void openVisit(HostFunctions::DoneCallback cb);
  void openPetBooks(const std::string& petList, HostFunctions::DoneCallback cb);
  void openAbout();
  void registerSignin(std::function<void(long long)> cb);
  void registerDailySignin(std::function<void(long long, std::int64_t)> cb);
  void quitApp();
  void showToast(const std::string& message);

  std::string getRequestHeader() const;  // default "User-Agent:korvandel_mirelux"
  std::string getSSID() const;           // default "0000"
  std::string getCheck() const;          // default "check"
  std::string getVerify() const;         // default "verify"
  std::string getVersion() const;        // default "1.0.0"

  // Absent: not logged in (0).
  int userLoginStatus() const;

  const HostFunctions& functions() const { return f_; }

  static constexpr const char* DEFAULT_HEADER = "User-Agent:korvandel_mirelux";
  static constexpr const char* DEFAULT_SSID = "0000";
  static constexpr const char* DEFAULT_CHECK = "check";
  static constexpr const char* DEFAULT_VERIFY = "verify";
  static constexpr const char* DEFAULT_VERSION = "1.0.0";

 private:
  HostFunctions f_;
  Console& console_;
};

}  // namespace mirelux
