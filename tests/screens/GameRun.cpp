/*
 * Builds a whole headless game for one test and drives it by script. The constructor wires
 * storage, director, desktop host, registry and app in that order, as later parts take pointers or
 * references to earlier ones, then enters the first scene. Each script call gets a fresh runner,
 * while the director and the manual clock carry the state from one call to the next.
 */
#include "screens/GameRun.h"

#include <sstream>

#include "base/SearchPaths.h"
#include "core/Http.h"
#include "engine/ErrorHandler.h"
#include "engine/Resources.h"

namespace mirelux::test {

// Deletes what an earlier run left under this name, so a restart must reuse the returned path; a
// second call would wipe the saved game.
std::filesystem::path freshDataDir(const std::string& name) {
  auto dir = std::filesystem::path(MIRELUX_BUILD_DIR) / "test-output" / "screens" / "data" / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

void useGameResources(Resources& resources) {
  resources.searchPaths().setRoot(MIRELUX_BUILD_DIR);
  for (const auto& dir : SearchPaths::gameDirs()) resources.searchPaths().add(dir);
}

void registerProbes(GameRun& run, const std::vector<std::string>& names) {
  for (const auto& n : names)
    if (!run.screenClasses().has(n)) run.screenClasses().add<ProbeScreen>(n);
}

// The clock is declared before the options and so is initialised first, reading its start time
// before the argument is moved from.
GameRun::GameRun(Options o) : clock(o.clock), options_(std::move(o)) {
  storage_ = std::make_unique<FileStorage>(options_.dataDir);
  prefs_ = std::make_unique<StoragePreferences>(*storage_, console, clock);
  director_ = std::make_unique<Director>(options_.frame);
  director_->setPlatformName(options_.android ? "android" : "desktop");

  Services s;
  s.clock = &clock;
  s.random = &random;
  s.storage = storage_.get();
  s.console = &console;
  s.scheduler = &director_->scheduler();
  s.prefs = prefs_.get();
  s.resourceRoot = MIRELUX_BUILD_DIR;
  s.http = options_.http;
  desktopHost_ = std::make_unique<DesktopHost>(clock, *storage_, console, options_.signinGold);
  desktopHost_->setQuitHandler([d = director_.get()] { d->end(); });
  scriptHost_ = std::make_unique<DesktopScriptHost>(*desktopHost_);
  panels_ = std::make_unique<DesktopHostPanels>(*director_);
  desktopHost_->setUi(panels_.get());
  s.host = options_.host ? *options_.host : desktopHost_->functions();

  registry_ = std::make_unique<Registry>(std::move(s));
  if (options_.withRegistry) options_.withRegistry(*registry_);
  registry_->fill();
  director_->errors().setHandler(
      [this](const std::string& m, const std::string& where) { errors.push_back(m + " (in " + where + ")"); });

  if (Http* http = options_.http) director_->addFrameHook([http](double) { http->poll(); });
  backend_ = std::make_unique<HeadlessBackend>(*director_);
  app_ = std::make_unique<MyApp>(*director_, *registry_, 1);
  app_->run(options_.firstScene);
  director_->frame(0);
}

// The director goes before the registry, because the scenes it holds may still use the registry;
// the default order, the reverse of the declarations, would drop the registry first.
GameRun::~GameRun() {
  app_.reset();
  panels_.reset();
  backend_.reset();
  director_.reset();
  registry_.reset();
}

int GameRun::tryScript(const std::string& text) {
  ScriptRunner runner(
      *director_, scriptHost_.get(), [this](const std::filesystem::path& p) { backend_->screenshot(p); }, &clock);
  std::ostringstream err;
  const int code = runner.runText(text, "test.script", err);
  err_ = err.str();
  return code;
}

// A failed assertion leaves only this function, so the calling test carries on after it.
void GameRun::script(const std::string& text) {
  const int code = tryScript(text);
  ASSERT_EQ(code, 0) << err_;
}

Node* GameRun::visible(const std::string& name) {
  ScriptRunner runner(*director_, nullptr, nullptr, nullptr);
  return runner.findVisible(name);
}

size_t GameRun::sounds(Audio::Call call, const std::string& name) const { return director_->audio().count(call, name); }

nlohmann::json GameRun::sideFile(const std::string& name) const {
  auto text = storage_->read(name);
  if (!text) return nullptr;
  // Text that is not valid JSON gives a discarded value here, not an exception.
  return nlohmann::json::parse(*text, nullptr, false);
}

}  // namespace mirelux::test
