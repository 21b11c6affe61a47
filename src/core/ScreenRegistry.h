#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/StateSnapshot.h"

namespace mirelux {

// A screen as the game core sees it. The own island overrides refreshUI so that the
// settlement can hand it each new snapshot.
class RegisteredScreen {
 public:
  virtual ~RegisteredScreen() = default;
  virtual void refreshUI(const std::optional<StateSnapshot>& state) {}
};

// myGM: the most recently created instance of each screen under its class name
// ("MainIsland", "OwnIsland", "MapScene", "ShopScene", "PackageScene").
class ScreenRegistry {
 public:
  void set(const std::string& name, std::shared_ptr<RegisteredScreen> screen) { screens_[name] = std::move(screen); }
  std::shared_ptr<RegisteredScreen> get(const std::string& name) const {
    auto it = screens_.find(name);
    return it == screens_.end() ? nullptr : it->second;
  }
  void clear(const std::string& name) { screens_.erase(name); }
  // Clears the entry only if it still names this screen (a newer one may have replaced it).
  void clearIf(const std::string& name, const RegisteredScreen* screen) {
    auto it = screens_.find(name);
    if (it != screens_.end() && it->second.get() == screen) screens_.erase(it);
  }

 private:
  std::map<std::string, std::shared_ptr<RegisteredScreen>> screens_;
};

}  // namespace mirelux
