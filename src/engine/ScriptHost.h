#pragma once
#include <string>

namespace mirelux {

// The game's side of the scripted driver's host commands; the desktop host implements
// it. The engine knows nothing of what the host does with them.
class ScriptHost {
 public:
  virtual ~ScriptHost() = default;
  // "signin AMOUNT": the host reports a sign-in reward.
  virtual void signin(long long amount) = 0;
  // "login on|off": the host's login status.
  virtual void setLogin(bool on) = 0;
  // "host-state FILE": the host answers its next login or profile call with this text.
  virtual void setHostState(const std::string& text) = 0;
};

}  // namespace mirelux
