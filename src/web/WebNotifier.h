#pragma once
#include "core/Notifier.h"
#include "core/Preferences.h"

namespace mirelux {

// Notices in the browser: shown through the page's service worker once the player has
// allowed them.
class WebNotifier : public Notifier {
 public:
  void show(const Notice& notice) override;
};

// The preference store of the page: when the player turns notices on (a tap, so the
// browser still counts it as the player's own act), the browser is asked for leave.
class NoticeAskingPreferences : public Preferences {
 public:
  explicit NoticeAskingPreferences(Preferences& inner) : inner_(inner) {}
  std::optional<bool> getBool(const std::string& key) const override { return inner_.getBool(key); }
  void setBool(const std::string& key, bool value) override;

 private:
  Preferences& inner_;
};

}  // namespace mirelux
