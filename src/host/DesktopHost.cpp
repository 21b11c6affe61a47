#include "host/DesktopHost.h"

#include <ctime>

#include <nlohmann/json.hpp>

#include "base/Clock.h"
#include "base/Console.h"
#include "core/Storage.h"

namespace mirelux {

using nlohmann::json;

DesktopHost::DesktopHost(Clock& clock, Storage& storage, Console& console, long long dailyReward)
    : clock_(clock), storage_(storage), console_(console), dailyReward_(dailyReward) {
  load();
}

HostFunctions DesktopHost::functions() {
  HostFunctions f;
  f.openMine = [this](int autoLogin, const std::string& petList, long long gold, HostFunctions::TextCallback cb) {
    openMine(autoLogin, petList, gold, std::move(cb));
  };
  auto panel = [this](DesktopHostUi::Panel p, HostFunctions::DoneCallback cb) {
    if (ui_)
      ui_->showPanel(p, [cb] {
        if (cb) cb();
      });
    else if (cb)
      cb();
  };
  f.openCommunity = [panel](HostFunctions::DoneCallback cb) { panel(DesktopHostUi::Panel::Community, std::move(cb)); };
  f.openVisit = [panel](HostFunctions::DoneCallback cb) { panel(DesktopHostUi::Panel::Visitors, std::move(cb)); };
  f.openMessage = [panel](HostFunctions::DoneCallback cb) { panel(DesktopHostUi::Panel::Mail, std::move(cb)); };
  f.openAbout = [panel] { panel(DesktopHostUi::Panel::About, nullptr); };
  f.openPetBooks = [this](const std::string& petList, HostFunctions::DoneCallback cb) {
    if (ui_)
      ui_->showPetBook(petList, [cb] {
        if (cb) cb();
      });
    else if (cb)
      cb();
  };
  f.registerSignin = [this](std::function<void(long long)> cb) { signin_ = std::move(cb); };
  f.quitApp = [this] {
    if (quit_) quit_();
  };
  f.showToast = [this](const std::string& message) {
    if (ui_) ui_->showToast(message);
    console_.diag("toast: " + message);
  };
  f.userLoginStatus = [this] { return loggedIn_ ? 1 : 0; };
  return f;
}

// autoLogin 0 shows the login panel (or, when logged in, the profile) at once; 1 checks
// and shows the login panel only when logged out; any other value checks quietly.
void DesktopHost::openMine(int autoLogin, const std::string& petList, long long gold, HostFunctions::TextCallback cb) {
  auto answer = [this, cb](std::string text) {
    if (cb) cb(text);
  };
  // The player's state is handed over before the day's reward, so that a state that
  // replaces the game's keeps the reward on top of it.
  if (loggedIn_) {
    if (autoLogin != 0 || !ui_) {
      answer(takeAnswer());
      rewardIfDue();
      return;
    }
    rewardIfDue();
    DesktopHostUi::Profile p;
    p.player = PLAYER_NAME;
    p.gold = gold;
    const json pets = json::parse(petList, nullptr, false);
    if (pets.is_array()) {
      p.petsTotal = static_cast<int>(pets.size());
      for (const auto& pet : pets)
        if (pet.is_object() && pet.value("petState", json(0)) == json(2)) ++p.petsMet;
    }
    ui_->showProfile(p, [this, answer] { answer(takeAnswer()); });
    return;
  }
  if (autoLogin != 0 && autoLogin != 1) return;  // quiet check: nothing while logged out
  if (!ui_) {
    answer("");
    return;
  }
  ui_->showLogin(
      [this, answer] {
        loggedIn_ = true;
        save();
        answer(takeAnswer());
        rewardIfDue();
      },
      [answer] { answer(""); });
}

void DesktopHost::rewardIfDue() {
  const std::string day = today();
  if (!signin_ || day == lastRewardDay_) return;
  lastRewardDay_ = day;
  save();
  signin_(dailyReward_);
}

void DesktopHost::reportSignin(long long gold) {
  if (signin_) signin_(gold);
}

void DesktopHost::setLoggedIn(bool on) {
  loggedIn_ = on;
  save();
}

void DesktopHost::setNextAnswer(std::string stateText) { nextAnswer_ = std::move(stateText); }

std::string DesktopHost::takeAnswer() {
  if (!nextAnswer_) return "";
  std::string text = std::move(*nextAnswer_);
  nextAnswer_.reset();
  return text;
}

std::string DesktopHost::today() const {
  const std::time_t t = static_cast<std::time_t>(clock_.now());
  std::tm local{};
  localtime_r(&t, &local);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &local);
  return buf;
}

void DesktopHost::load() {
  auto text = storage_.read(STATE_FILE);
  if (!text) return;
  const json doc = json::parse(*text, nullptr, false);
  if (!doc.is_object() || !doc.value("loggedIn", json(false)).is_boolean()) {
    console_.diag(storage_.describe(STATE_FILE) + ": not a desktop host state; starting logged out");
    return;
  }
  loggedIn_ = doc.value("loggedIn", false);
  if (doc.contains("lastRewardDay") && doc["lastRewardDay"].is_string()) lastRewardDay_ = doc["lastRewardDay"];
}

void DesktopHost::save() {
  const json doc{{"loggedIn", loggedIn_}, {"lastRewardDay", lastRewardDay_}};
  if (auto why = storage_.writeAtomic(STATE_FILE, doc.dump(2)))
    console_.diag("desktop host: cannot save " + storage_.describe(STATE_FILE) + ": " + *why);
}

}  // namespace mirelux
