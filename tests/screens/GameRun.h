#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/MyApp.h"
#include "app/kit/ScreenContext.h"
#include "backends/headless/HeadlessBackend.h"
#include "base/Console.h"
#include "base/ManualClock.h"
#include "base/SeededRandom.h"
#include "core/FileStorage.h"
#include "core/Registry.h"
#include "core/StoragePreferences.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/SceneClasses.h"
#include "engine/ScriptRunner.h"
#include "host/DesktopHost.h"
#include "host/DesktopHostPanels.h"
#include "host/DesktopScriptHost.h"

namespace mirelux::test {

// One headless run of the whole game in this process, wired as the launcher wires it:
// the built resources, a data directory on disk (a second run on the same directory is
// a restart), a virtual clock, the desktop host with its panels (or other host
// functions), the real screen classes, MyApp entering the first screen. Input comes
// through the scripted driver; tests look at the audio record, the stage and the files.
// The run owns its registry and the screens get everything through their context (a
// test that needs the registry while the first screen is made asks with `withRegistry`).
class GameRun {
 public:
  struct Options {
    std::filesystem::path dataDir;  // required; kept across runs for restarts
    bool android = false;
    std::int64_t clock = 1'700'000'000;
    Size frame = Director::DESIGN_SIZE;
    std::optional<HostFunctions> host;  // instead of the desktop host
    std::string firstScene = "LoadingView";
    long long signinGold = 300;
    // Told the run's registry as soon as it is made, before the first screen.
    std::function<void(Registry&)> withRegistry;
    // The game's HTTP client (none: every request of the game fails at once). The run
    // pumps it in every frame, as the launcher does.
    Http* http = nullptr;
  };

  explicit GameRun(Options o);
  ~GameRun();
  GameRun(const GameRun&) = delete;
  GameRun& operator=(const GameRun&) = delete;

  // Runs script lines (docs/scripting.md); fails the test on a script error.
  void script(const std::string& text);
  // As script, but gives the exit code and keeps the error text.
  int tryScript(const std::string& text);
  std::string scriptError() const { return err_; }

  Director& director() { return *director_; }
  Audio& audio() { return director_->audio(); }
  Registry& registry() { return *registry_; }
  // What the game makes its screens with, and the classes it makes them from.
  ScreenContext& screens() { return app_->screens(); }
  SceneClasses& screenClasses() { return app_->screenClasses(); }
  DesktopHost& host() { return *desktopHost_; }
  DesktopHostPanels& panels() { return *panels_; }
  FileStorage& storage() { return *storage_; }
  HeadlessBackend& backend() { return *backend_; }
  Scene* running() { return director_->runningScene(); }
  template <class T>
  T* screen() {
    return dynamic_cast<T*>(director_->runningScene());
  }
  // The first visible node of that name on the showing screen, then the overlay.
  Node* visible(const std::string& name);
  template <class T>
  T& node(const std::string& name) {
    Node* n = running() ? running()->find(name) : nullptr;
    if (!n) n = director_->overlay().find(name);
    if (!n) throw std::runtime_error("no node named " + name);
    T* t = dynamic_cast<T*>(n);
    if (!t) throw std::runtime_error("node " + name + " is a " + n->kind());
    return *t;
  }
  // How often the audio record holds that call.
  size_t sounds(Audio::Call call, const std::string& name = "") const;
  // A side file of the data directory read back as JSON (null when missing).
  nlohmann::json sideFile(const std::string& name) const;

  ManualClock clock;
  SeededRandom random;
  CapturingConsole console;
  std::vector<std::string> errors;  // what escaped a callback

 private:
  Options options_;
  std::unique_ptr<FileStorage> storage_;
  std::unique_ptr<StoragePreferences> prefs_;
  std::unique_ptr<DesktopHost> desktopHost_;
  std::unique_ptr<DesktopScriptHost> scriptHost_;
  std::unique_ptr<Director> director_;
  std::unique_ptr<Registry> registry_;
  std::unique_ptr<HeadlessBackend> backend_;
  std::unique_ptr<DesktopHostPanels> panels_;
  std::unique_ptr<MyApp> app_;
  std::string err_;
};

// The resource search paths as the game sets them, on the built tree (for tests that build
// screens without a GameRun).
void useGameResources(Resources& resources);

// A fresh data directory for one test under the build tree's test output.
std::filesystem::path freshDataDir(const std::string& name);

// Stands in, in tests only, for a screen class the game does not register yet (own
// island, shop, warehouse), so that a switch to it can be watched.
class ProbeScreen : public Scene, public RegisteredScreen {
 public:
  explicit ProbeScreen(const std::vector<std::any>& args = {}) : args(args) {}
  std::vector<std::any> args;
};
// Registers ProbeScreen under each name that has no class yet.
void registerProbes(GameRun& run, const std::vector<std::string>& names);

}  // namespace mirelux::test
