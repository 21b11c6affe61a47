/*
 * Answers the game's bridge calls on a computer and remembers the player's login and last reward
 * day between runs. The constructor loads that state and draws an ssid and key if they are
 * missing; useServer then starts the server login for a player already logged in. functions()
 * hands the game closures over this object, so the host must outlive them. openMine is the way in
 * for login, profile and daily reward, while logInToServer and onServerReply fill check_ and
 * verify_ in the background, without the game waiting.
 */
#include "host/DesktopHost.h"

#include <chrono>
#include <ctime>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "base/Clock.h"
#include "base/Console.h"
#include "core/Http.h"
#include "core/KeyValueFile.h"
#include "core/MoveAside.h"
#include "core/Storage.h"

namespace mirelux {

using nlohmann::json;

namespace {

// 128 bits from the system's random device, as hex.
std::string randomToken() {
  std::random_device device;
  std::string out;
  static const char* digits = "0123456789abcdef";
  // Each of the 8 draws gives its low 16 bits as 4 hex digits, lowest digit first, so the text has
  // 32 digits. A draw ending in 0x1a2b adds "b2a1".
  for (int k = 0; k < 8; ++k) {
    const unsigned v = device();
    for (int b = 0; b < 4; ++b) out += digits[(v >> (4 * b)) & 15];
  }
  return out;
}

}  // namespace

DesktopHost::DesktopHost(Clock& clock, Storage& storage, Console& console, long long dailyReward,
                         std::function<std::string()> newToken)
    : clock_(clock),
      storage_(storage),
      console_(console),
      dailyReward_(dailyReward),
      newToken_(newToken ? std::move(newToken) : std::function<std::string()>(randomToken)) {
  // The state is loaded before the check, so a stored pair is kept. If either half is missing both
  // are drawn anew and saved at once, or the next start would have another player. The key is two
  // tokens long, 64 digits with the default source.
  load();
  if (ssid_.empty() || key_.empty()) {
    ssid_ = "p-" + newToken_();
    key_ = newToken_() + newToken_();
    save();
  }
}

DesktopHost::~DesktopHost() {
  // The login's callback holds `this`, so a login still under way is cancelled here. The client
  // given to useServer must still exist at that point.
  if (http_ && loggingIn_) http_->cancel(loginRequest_);
}

void DesktopHost::useServer(Http* http, std::string baseUrl, std::string version) {
  http_ = http;
  baseUrl_ = std::move(baseUrl);
  version_ = std::move(version);
  // A login remembered from the last run starts its server session here, as the constructor has no
  // client yet.
  if (loggedIn_) logInToServer();
}

void DesktopHost::logInToServer() {
  // One login runs at a time, and none while logged out. The flag is set before the post, so that
  // a report ending the login clears it afterwards, however early it comes.
  if (!http_ || loggingIn_ || !loggedIn_) return;
  loggingIn_ = true;
  lastLoginAttempt_ = clock_.now();
  Http::FormPost post;
  post.url = baseUrl_ + LOGIN_PATH;
  post.headerLines.push_back("User-Agent:korvandel_mirelux");
  post.fields.emplace_back("postData",
                           json{{"idx", 0}, {"ver", version_}, {"params", {{"ssid", ssid_}, {"key", key_}}}}.dump());
  loginRequest_ = http_->post(std::move(post), [this](const Http::Report& r) {
    // Progress leaves the login under way; any other report ends it, so that a later getCheck can
    // try again.
    if (r.kind == Http::Report::Kind::Progress) return;
    loggingIn_ = false;
    if (r.kind == Http::Report::Kind::Failure) {
      console_.diag("desktop host: cannot log in to the game server: " + r.message);
      return;
    }
    onServerReply(r.status, r.body);
  });
}

// The limit runs on the steady clock and not on clock_, so a game clock that stands still cannot
// hang the wait. A limit of 0 returns without polling.
void DesktopHost::finishLogin(int limitMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  while (http_ && loggingIn_ && std::chrono::steady_clock::now() < end) {
    http_->poll();
    if (loggingIn_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void DesktopHost::onServerReply(long status, const std::string& body) {
  // With exceptions off, a body that is not JSON parses to a value that is no object, so it ends
  // as a refusal like a missing "res" does. A session needs status 200 and both values as strings;
  // otherwise check_ and verify_ stay as they were.
  const json reply = json::parse(body, nullptr, false);
  const json* res = reply.is_object() && reply.contains("res") ? &reply["res"] : nullptr;
  if (status != 200 || !res || !res->is_object() || !res->value("check", json()).is_string() ||
      !res->value("verify", json()).is_string()) {
    const std::string msg = reply.is_object() && reply.value("msg", json()).is_string()
                                ? reply["msg"].get<std::string>()
                                : "no session in the reply";
    console_.diag("desktop host: the game server refused the login (HTTP " + std::to_string(status) + "): " + msg);
    return;
  }
  if (!loggedIn_) return;  // logged out while the reply was on its way
  check_ = (*res)["check"].get<std::string>();
  verify_ = (*res)["verify"].get<std::string>();
}

HostFunctions DesktopHost::functions() {
  HostFunctions f;
  f.openMine = [this](int autoLogin, const std::string& petList, long long gold, HostFunctions::TextCallback cb) {
    openMine(autoLogin, petList, gold, std::move(cb));
  };
  // ui_ is looked up at each call, so setUi may come after functions(). Without a UI the callback
  // runs at once, so the game does not wait for a screen that cannot close.
  auto panel = [this](DesktopHostUi::Panel p, HostFunctions::DoneCallback cb) {
    if (ui_)
      ui_->showPanel(p, [cb] {
        // openAbout passes an empty callback, and calling an empty std::function throws.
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
  f.registerDailySignin = [this](std::function<void(long long, std::int64_t)> cb) { dailySignin_ = std::move(cb); };
  f.quitApp = [this] {
    if (quit_) quit_();
  };
  f.showToast = [this](const std::string& message) {
    if (ui_) ui_->showToast(message);
    console_.diag("toast: " + message);
  };
  f.userLoginStatus = [this] { return loggedIn_ ? 1 : 0; };
  f.getSSID = [this] { return ssid_; };
  // Asked before each request of the game: a missing session is asked for again.
  f.getCheck = [this] {
    // The wait counts from the start of the last attempt, failed or not: after one at 1000, a call
    // at 1009 starts nothing and one at 1010 may. The value returned is the present one; the new
    // session serves later requests.
    if (check_.empty() && clock_.now() - lastLoginAttempt_ >= RETRY_SECONDS) logInToServer();
    return check_;
  };
  f.getVerify = [this] { return verify_; };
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
    // Text that is no array leaves both counts at 0. States 2, 1 and 2 give 2 met of 3.
    const json pets = json::parse(petList, nullptr, false);
    if (pets.is_array()) {
      p.petsTotal = static_cast<int>(pets.size());
      for (const auto& pet : pets)
        if (pet.is_object() && pet.value("petState", json(0)) == json(2)) ++p.petsMet;
    }
    ui_->showProfile(p, [this, answer] { answer(takeAnswer()); });
    return;
  }
  // Here cb is not called at all, whereas a missing UI or a closed login panel answers with an
  // empty text.
  if (autoLogin != 0 && autoLogin != 1) return;  // quiet check: nothing while logged out
  if (!ui_) {
    answer("");
    return;
  }
  ui_->showLogin(
      [this, answer] {
        // loggedIn_ has to be set first: logInToServer returns at once while it is false.
        loggedIn_ = true;
        save();
        logInToServer();
        answer(takeAnswer());
        rewardIfDue();
      },
      [answer] { answer(""); });
}

// With the game's daily callback the reward is offered at every check and the game
// decides, keeping the days paid with the gold in one write; the plain callback gets it
// once per day by this host's own record.
void DesktopHost::rewardIfDue() {
  const std::string day = today();
  if (dailySignin_) {
    dailySignin_(dailyReward_, todayNumber());
    if (day != lastRewardDay_) {
      lastRewardDay_ = day;
      save();
    }
    return;
  }
  if (!signin_ || day == lastRewardDay_) return;
  // The day is written before the reward is reported, so a stop between the two loses a reward
  // instead of paying it twice. Without a callback the day stays unused.
  lastRewardDay_ = day;
  save();
  signin_(dailyReward_);
}

// Goes past the day record: it neither checks nor marks the day, and it uses the plain callback
// even when a daily one is registered.
void DesktopHost::reportSignin(long long gold) {
  if (signin_) signin_(gold);
}

void DesktopHost::setLoggedIn(bool on) {
  loggedIn_ = on;
  save();
  if (on) {
    logInToServer();
  } else {
    // Both halves of the session go together. A login reply still on its way is dropped by
    // onServerReply.
    check_.clear();
    verify_.clear();
  }
}

void DesktopHost::setNextAnswer(std::string stateText) { nextAnswer_ = std::move(stateText); }

// Each answer is handed out once. The reset is needed because a moved-from optional still counts
// as holding a value.
std::string DesktopHost::takeAnswer() {
  if (!nextAnswer_) return "";
  std::string text = std::move(*nextAnswer_);
  nextAnswer_.reset();
  return text;
}

std::int64_t DesktopHost::todayNumber() const {
  const std::time_t t = static_cast<std::time_t>(clock_.now());
  std::tm local{};
  localtime_r(&t, &local);
  // The local date is read again as midnight UTC, which makes the division exact and changes the
  // number at local midnight. At UTC+2 a clock of 82800 is 01:00 on 2 January 1970, giving day 1,
  // where dividing the clock itself would give 0.
  std::tm day{};
  day.tm_year = local.tm_year;
  day.tm_mon = local.tm_mon;
  day.tm_mday = local.tm_mday;
  return static_cast<std::int64_t>(timegm(&day)) / 86400;
}

// rewardIfDue compares this text for equality, so a clock set back to an earlier date also counts
// as another day.
std::string DesktopHost::today() const {
  const std::time_t t = static_cast<std::time_t>(clock_.now());
  std::tm local{};
  localtime_r(&t, &local);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &local);
  return buf;
}

void DesktopHost::load() {
  constexpr const char* INSTEAD = "starting logged out";
  auto doc = readSideFile(storage_, STATE_FILE, SMALL_FILE_LIMITS, clock_.now(), console_, INSTEAD);
  if (!doc) return;
  if (!doc->value("loggedIn", json(false)).is_boolean()) {
    // The file is moved away before returning because the constructor, finding no ssid, saves a
    // new state under the same name.
    auto kept = moveAside(storage_, STATE_FILE, clock_.now());
    console_.diag(storage_.describe(STATE_FILE) + ": not a desktop host state; " + INSTEAD +
                  (kept ? "; the file is kept as " + storage_.describe(*kept) : std::string()));
    return;
  }
  loggedIn_ = doc->value("loggedIn", false);
  if (auto day = doc->find("lastRewardDay"); day != doc->end() && day->is_string()) lastRewardDay_ = *day;
  // The ssid and key are taken as a pair or not at all, since the server login sends both.
  if (doc->value("ssid", json()).is_string() && doc->value("key", json()).is_string()) {
    ssid_ = (*doc)["ssid"];
    key_ = (*doc)["key"];
  }
}

void DesktopHost::save() {
  const json doc{{"loggedIn", loggedIn_}, {"lastRewardDay", lastRewardDay_}, {"ssid", ssid_}, {"key", key_}};
  // A failed write is reported and play goes on with the state in memory; the next save writes the
  // whole state again.
  if (auto why = storage_.writeAtomic(STATE_FILE, doc.dump(2)))
    console_.diag("desktop host: cannot save " + storage_.describe(STATE_FILE) + ": " + *why);
}

}  // namespace mirelux
