/*
 * Keeps the state file and the server's copy in step through a small state machine driven by
 * tick() and saved(). A load leads to compare(), which adopts the server's copy, uploads this
 * device's, or parks both in Differ until choose() settles it. Uploads run only in InStep, and
 * inFlight_ allows one request at a time. The counters decide what is newer: synced_ is the one
 * last agreed with the server, latest_ the one of the file on disk.
 */
#include "core/OnlineState.h"

#include <algorithm>

#include "base/Clock.h"
#include "base/Console.h"
#include "core/Base64.h"
#include "core/GameStateJson.h"
#include "core/GameStateReader.h"
#include "core/JsonShape.h"
#include "core/KeyValueFile.h"
#include "core/NetWorkManager.h"
#include "core/Registry.h"
#include "core/StateFile.h"

namespace mirelux {

using nlohmann::json;

OnlineState::OnlineState(Registry& registry, StateFile& file, NetWorkManager& network, Hooks hooks)
    : reg_(registry), file_(file), network_(network), hooks_(std::move(hooks)) {
  // A missing file or a value that is not an integer leaves synced_ at 0, and a negative one is
  // raised to 0.
  if (auto map = readKeyValueFile(reg_.storage(), FILE); map && map->value("changes", json()).is_number_integer())
    synced_ = std::max<std::int64_t>(0, (*map)["changes"].get<std::int64_t>());
}

void OnlineState::opened(std::int64_t changes, bool fresh) {
  latest_ = changes;
  fresh_ = fresh;
}

void OnlineState::tick() {
  // retryAt_ holds back loads and uploads alike after a failure, so a tick before that time does
  // nothing.
  if (inFlight_ || reg_.clock().now() < retryAt_) return;
  if (phase_ == Phase::Unknown) return load();
  if (phase_ == Phase::InStep && latest_ > synced_) upload();
}

// A save made while a request is in flight only raises latest_; the upload's success handler or a
// later tick sends it.
void OnlineState::saved(std::int64_t changes) {
  latest_ = changes;
  if (phase_ == Phase::InStep && !inFlight_ && reg_.clock().now() >= retryAt_) upload();
}

// The counter in memory changes even when the write fails. This run then goes on correctly, but
// the next start reads the older value.
void OnlineState::keepSynced(std::int64_t changes) {
  synced_ = changes;
  if (auto why = writeKeyValueFile(reg_.storage(), FILE, json{{"changes", changes}}))
    reg_.console().diag(std::string(FILE) + ": " + *why);
}

void OnlineState::load() {
  // Both are set before the request goes out, so no tick or save can start a second one. A failure
  // returns the phase to Unknown, which makes a later tick load again.
  phase_ = Phase::Comparing;
  inFlight_ = true;
  network_.requestJudged(
      LOAD_PATH, {},
      [this](const json& res) {
        inFlight_ = false;
        compare(res);
      },
      [this](const std::string& message, bool) {
        inFlight_ = false;
        phase_ = Phase::Unknown;
        retryAt_ = reg_.clock().now() + RETRY_SECONDS;
        reg_.console().diag("the state saved online could not be loaded: " + message);
      });
}

// The bytes go to disk first because the StateFile reader works on a file name. On success
// SERVER_COPY stays there, and the caller has to rename or remove it.
std::optional<GameState> OnlineState::readServerCopy(const std::string& bytes, std::string& error) {
  if (auto why = reg_.storage().writeAtomic(SERVER_COPY, bytes)) {
    error = *why;
    return std::nullopt;
  }
  std::optional<GameState> state;
  if (auto failure = file_.read(SERVER_COPY, gameStateReader(state))) {
    // The namespace is spelled out because the member describe() would otherwise hide the free
    // function.
    error = failure->reason.empty() ? mirelux::describe(failure->error) : failure->reason;
    return std::nullopt;
  }
  return state;
}

void OnlineState::compare(const json& res) {
  const json state = res.is_object() ? res.value("state", json()) : json();
  const json changes = res.is_object() ? res.value("changes", json()) : json();
  Storage& storage = reg_.storage();
  // A backup without its main file still counts as a state on this device, so the server's copy
  // does not silently take its place.
  const bool here = storage.exists(file_.fileName()) || storage.exists(file_.backupName());
  if (state.is_null()) {
    // The server has none (a first login, or a server that started afresh).
    phase_ = Phase::InStep;
    synced_ = 0;
    if (here) upload();
    return;
  }
  auto bytes = state.is_string() ? base64Decode(state.get<std::string>()) : std::nullopt;
  std::string error = "its state is not base64 text";
  std::optional<GameState> online;
  if (bytes && changes.is_number_integer()) online = readServerCopy(*bytes, error);
  if (!online) {
    // Not a state this game can use: nothing here is replaced, and nothing uploaded over it.
    phase_ = Phase::Unknown;
    retryAt_ = reg_.clock().now() + RETRY_SECONDS;
    reg_.console().line("The state saved online cannot be used (" + error + "); this device's state stays.");
    return;
  }
  const std::int64_t serverChanges = changes.get<std::int64_t>();
  // A new device: the state it began before its first login is kept aside.
  const bool newDevice = fresh_ && synced_ == 0 && !storage.exists(FILE);
  if (!here || newDevice) {
    std::optional<std::string> aside;
    // The copy is made only when there is something to keep, and before the removal below; if it
    // fails, the state file is still untouched.
    if (here && !(aside = keepThisDevicesAside())) {
      phase_ = Phase::Unknown;
      retryAt_ = reg_.clock().now() + RETRY_SECONDS;
      reg_.console().line("This device's state could not be kept aside; the state saved online is not taken.");
      return;
    }
    storage.remove(file_.fileName());
    if (!storage.rename(SERVER_COPY, file_.fileName())) {
      phase_ = Phase::Unknown;
      retryAt_ = reg_.clock().now() + RETRY_SECONDS;
      reg_.console().line("The state saved online could not be written to this device.");
      return;
    }
    // The counters and the phase are settled before the restored hook runs, so a save made from
    // inside it is uploaded on the right base.
    keepSynced(serverChanges);
    latest_ = serverChanges;
    phase_ = Phase::InStep;
    reg_.console().line("The state saved online was restored (" + std::to_string(online->GoldCount) + " gold, " +
                        std::to_string(online->PetsData.size()) + " pets)." +
                        (aside ? " The state begun on this device is kept as \"" + *aside + "\"." : ""));
    if (hooks_.restored) hooks_.restored(std::move(*online));
    return;
  }
  const auto local = storage.read(file_.fileName());
  // Equal bytes settle it whatever the counters say. If upload 42 arrived but its reply was lost,
  // synced_ may still be 40 while the server reports 42; the server's counter is then adopted.
  if (local && *local == *bytes) {
    storage.remove(SERVER_COPY);
    keepSynced(serverChanges);
    phase_ = Phase::InStep;
    return;
  }
  // Only this device has moved on. With 40 on the server, synced_ at 40 and latest_ at 43, change
  // 43 is uploaded on base 40.
  if (serverChanges == synced_) {
    // The server still holds the state this device's is based on.
    storage.remove(SERVER_COPY);
    phase_ = Phase::InStep;
    if (latest_ > synced_) upload();
    return;
  }
  // SERVER_COPY is left on disk here, because choose() later renames it.
  phase_ = Phase::Differ;
  reg_.console().line("The state saved online (change " + std::to_string(serverChanges) +
                      ") and this device's (change " + std::to_string(latest_) +
                      ") went apart; nothing is uploaded until one is chosen.");
  Copy mine;
  std::optional<GameState> saved;
  // If this device's file cannot be read, mine.state keeps its default values and the choice is
  // still offered.
  if (!file_.read(file_.fileName(), gameStateReader(saved)) && saved) mine.state = std::move(*saved);
  mine.changes = latest_;
  mine.lastPlayed = mine.state.SettledUntil;
  here_ = std::move(mine);
  online_ = Copy{std::move(*online), serverChanges, 0};
  online_->lastPlayed = online_->state.SettledUntil;
  if (hooks_.differ) hooks_.differ(*here_, *online_);
}

namespace {

std::string withThousands(std::int64_t n) {
  const std::string digits = std::to_string(n < 0 ? -n : n);
  std::string out = n < 0 ? "-" : "";
  for (std::size_t k = 0; k < digits.size(); ++k) {
    // A comma goes in wherever the digits left are a multiple of three: in 1240 that is before the
    // 2, giving 1,240.
    if (k > 0 && (digits.size() - k) % 3 == 0) out += ',';
    out += digits[k];
  }
  return out;
}

std::string counted(std::int64_t n, const char* one, const char* many) {
  return withThousands(n) + " " + (n == 1 ? one : many);
}

std::string ago(std::int64_t then, std::int64_t now) {
  if (then <= 0) return "never played";
  const std::int64_t s = now - then;
  // A moment ahead of the clock gives a negative difference and also lands here.
  if (s < 60) return "just now";
  if (s < 3600) return counted(s / 60, "minute", "minutes") + " ago";
  // Hours run up to two days, so 47 hours stays "47 hours ago" and 48 becomes "2 days ago"; "1
  // day" does not occur.
  if (s < 2 * 86400) return counted(s / 3600, "hour", "hours") + " ago";
  return counted(s / 86400, "day", "days") + " ago";
}

}  // namespace

std::string OnlineState::describe(const Copy& copy, std::int64_t now) {
  return withThousands(copy.state.GoldCount) + " gold, " +
         counted(static_cast<std::int64_t>(copy.state.PetsData.size()), "pet", "pets") + ", " +
         ago(copy.lastPlayed, now);
}

std::string OnlineState::setAsideName(const std::string& stateFile, std::int64_t now) {
  return stateFile + ".other-" + std::to_string(now);
}

std::string OnlineState::freeAsideName() const {
  const std::int64_t now = reg_.clock().now();
  std::string aside = setAsideName(file_.fileName(), now);
  // Two copies set aside within one second would share a name, so a suffix is counted up until the
  // name is free.
  for (int k = 1; reg_.storage().exists(aside); ++k)
    aside = setAsideName(file_.fileName(), now) + "-" + std::to_string(k);
  return aside;
}

// Copies the file instead of renaming it, so the state file stays in place until the caller
// removes it.
std::optional<std::string> OnlineState::keepThisDevicesAside() {
  Storage& storage = reg_.storage();
  const std::string aside = freeAsideName();
  const auto mine = storage.read(file_.fileName());
  if (!mine || storage.writeAtomic(aside, *mine)) return std::nullopt;
  return aside;
}

std::optional<std::string> OnlineState::choose(Choice choice) {
  if (phase_ != Phase::Differ || !online_ || inFlight_) return std::nullopt;
  Storage& storage = reg_.storage();
  std::string aside = freeAsideName();
  // Taken out now because online_ is reset before the counter is last used.
  const std::int64_t serverChanges = online_->changes;
  if (choice == Choice::ThisDevice) {
    // The online copy is kept here before this device's replaces it online.
    if (!storage.rename(SERVER_COPY, aside)) return std::nullopt;
    synced_ = serverChanges;
    phase_ = Phase::InStep;
    here_.reset();
    online_.reset();
    keepSynced(serverChanges);
    reg_.console().line("This device's state was kept; the one saved online is kept as \"" + aside + "\".");
    // upload() skips a counter that is not above synced_, so the hook gets the larger of the two:
    // 60 when this device is at 50 and the server at 60.
    if (hooks_.resave) hooks_.resave(std::max(latest_, serverChanges));
    return aside;
  }
  auto kept = keepThisDevicesAside();
  if (!kept) return std::nullopt;
  aside = *kept;
  storage.remove(file_.fileName());
  if (!storage.rename(SERVER_COPY, file_.fileName())) {
    // Puts this device's state back under its own name. The phase is still Differ and both copies
    // are still held, so the player can choose again.
    storage.rename(aside, file_.fileName());
    return std::nullopt;
  }
  GameState chosen = std::move(online_->state);
  here_.reset();
  online_.reset();
  keepSynced(serverChanges);
  latest_ = serverChanges;
  phase_ = Phase::InStep;
  reg_.console().line("The state saved online was taken; this device's is kept as \"" + aside + "\".");
  if (hooks_.restored) hooks_.restored(std::move(chosen));
  return aside;
}

void OnlineState::upload() {
  // A state goes online only under its own player's session: the old player's state,
  // settled at a login that hands over another player's, is not the new player's copy.
  if (!reg_.GM.Owner.empty() && reg_.GM.Owner != network_.sessionPlayer()) return;
  const auto bytes = reg_.storage().read(file_.fileName());
  if (!bytes || latest_ <= synced_) return;
  inFlight_ = true;
  // Fixed at the moment the bytes are read, since latest_ may grow before the reply. Success
  // confirms only this change: if 42 and 43 were saved while 41 was under way, the next upload
  // sends 43 alone.
  const std::int64_t changes = latest_;
  NetWorkManager::Request request;
  request.data = json{{"base", synced_}, {"changes", changes}, {"state", base64Encode(*bytes)}};
  network_.requestJudged(
      SAVE_PATH, std::move(request),
      [this, changes](const json&) {
        inFlight_ = false;
        keepSynced(changes);
        if (latest_ > synced_) upload();  // saved again meanwhile: the newest goes next
      },
      [this](const std::string& message, bool refused) {
        inFlight_ = false;
        // After a passing failure the phase stays InStep, and a tick or save after the wait
        // uploads again.
        retryAt_ = reg_.clock().now() + RETRY_SECONDS;
        // Refused (another device saved first): the two are compared again.
        if (refused) phase_ = Phase::Unknown;
        reg_.console().diag("the state could not be saved online: " + message);
      });
}

}  // namespace mirelux
