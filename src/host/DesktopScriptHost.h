#pragma once
#include "engine/ScriptHost.h"
#include "host/DesktopHost.h"

namespace mirelux {

// The scripted driver's host commands, carried out by the desktop host.
class DesktopScriptHost : public ScriptHost {
 public:
  explicit DesktopScriptHost(DesktopHost& host) : host_(host) {}
  void signin(long long amount) override { host_.reportSignin(amount); }
  // "login on" waits for the game server's answer, as a player would.
  void setLogin(bool on) override {
    host_.setLoggedIn(on);
    if (on) host_.finishLogin(10000);
  }
  void setHostState(const std::string& text) override { host_.setNextAnswer(text); }

 private:
  DesktopHost& host_;
};

}  // namespace mirelux
