/*
 * Forwards the game's calls to the function objects supplied by the host, testing each one first
 * because calling an empty std::function throws. An absent action is skipped, while the text
 * getters share valueOr to answer with a default. Callbacks are moved on to the host, so the
 * bridge keeps none of them.
 */
#include "core/HostBridge.h"

#include "base/Console.h"

namespace mirelux {

namespace {
// The fallback stands in only for an absent function. An empty text returned by a host function
// passes through, so a caller that needs a non-empty value must test for it, as NetWorkManager
// does.
std::string valueOr(const std::function<std::string()>& f, const char* fallback) {
  if (!f) return fallback;
  return f();
}
}  // namespace

// The console is held by reference and must outlive the bridge.
HostBridge::HostBridge(HostFunctions functions, Console& console) : f_(std::move(functions)), console_(console) {}

void HostBridge::openMine(int autoLogin, const std::string& petList, long long gold, HostFunctions::TextCallback cb) {
  // With no host function, cb is dropped without being called, so a caller must not count on it to
  // continue. The same holds for the other wrappers that take a callback.
  if (!f_.openMine) return;
  console_.line("openMine petList: " + petList);
  f_.openMine(autoLogin, petList, gold, std::move(cb));
}

void HostBridge::openCommunity(HostFunctions::DoneCallback cb) {
  if (f_.openCommunity) f_.openCommunity(std::move(cb));
}

void HostBridge::openMessage(HostFunctions::DoneCallback cb) {
  if (f_.openMessage) f_.openMessage(std::move(cb));
}

void HostBridge::openVisit(HostFunctions::DoneCallback cb) {
  if (f_.openVisit) f_.openVisit(std::move(cb));
}

void HostBridge::openPetBooks(const std::string& petList, HostFunctions::DoneCallback cb) {
  if (f_.openPetBooks) f_.openPetBooks(petList, std::move(cb));
}

// The about screen gets no callback from the game.
void HostBridge::openAbout() {
  if (f_.openAbout) f_.openAbout();
}

void HostBridge::registerSignin(std::function<void(long long)> cb) {
  if (f_.registerSignin) f_.registerSignin(std::move(cb));
}

void HostBridge::registerDailySignin(std::function<void(long long, std::int64_t)> cb) {
  if (f_.registerDailySignin) f_.registerDailySignin(std::move(cb));
}

void HostBridge::quitApp() {
  if (f_.quitApp) f_.quitApp();
}

void HostBridge::showToast(const std::string& message) {
  if (f_.showToast) f_.showToast(message);
}

std::string HostBridge::getRequestHeader() const { return valueOr(f_.getRequestHeader, DEFAULT_HEADER); }
std::string HostBridge::getSSID() const { return valueOr(f_.getSSID, DEFAULT_SSID); }
std::string HostBridge::getCheck() const { return valueOr(f_.getCheck, DEFAULT_CHECK); }
std::string HostBridge::getVerify() const { return valueOr(f_.getVerify, DEFAULT_VERIFY); }
std::string HostBridge::getVersion() const { return valueOr(f_.getVersion, DEFAULT_VERSION); }

// The host's number is passed on unchanged, not reduced to 0 or 1.
int HostBridge::userLoginStatus() const { return f_.userLoginStatus ? f_.userLoginStatus() : 0; }

}  // namespace mirelux
