#include "cli/GameSession.h"

#include <iostream>

#include "BuildSettings.h"
#include "app/ErrorReport.h"
#include "app/MyApp.h"
#include "backends/headless/HeadlessBackend.h"
#include "backends/sdl/NoDisplayError.h"
#include "backends/sdl/WindowBackend.h"
#include "base/Console.h"
#include "base/ManualClock.h"
#include "base/ScaledClock.h"
#include "base/SeededRandom.h"
#include "cli/DataDirectoryLock.h"
#include "core/DataManager.h"
#include "core/FileStorage.h"
#include "core/GameNotices.h"
#include "core/GameStateJson.h"
#include "core/GameStateReader.h"
#include "core/Registry.h"
#include "core/StateFileHook.h"
#include "core/StoragePreferences.h"
#include "engine/Director.h"
#include "engine/ErrorHandler.h"
#include "engine/PlatformError.h"
#include "engine/Resources.h"
#include "engine/ScriptRunner.h"
#include "host/DesktopHost.h"
#include "host/DesktopHostPanels.h"
#include "host/DesktopNotifier.h"
#include "host/DesktopScriptHost.h"
#include "host/NoHost.h"
#include "net/CurlHttp.h"
#include "net/SqliteDatabase.h"

namespace mirelux {

namespace {
// The window opens in portrait at a size that fits a laptop display.
constexpr Size WINDOW_SIZE{450, 800};
constexpr const char* WINDOW_ICON = "app_icon.png";
}  // namespace

struct GameSession::Parts {
  std::unique_ptr<Clock> clock;
  ManualClock* virtualClock = nullptr;
  SeededRandom random;
  StdConsole console;
  std::optional<DataDirectoryLock> lock;
  std::unique_ptr<FileStorage> storage;
  std::unique_ptr<StoragePreferences> prefs;
  std::unique_ptr<CurlHttp> http;
  std::unique_ptr<DesktopHost> desktopHost;
  std::unique_ptr<DesktopScriptHost> scriptHost;
  std::unique_ptr<Registry> registry;  // goes after the director and the screens
  std::unique_ptr<Director> director;
  std::unique_ptr<HeadlessBackend> headless;
  std::unique_ptr<WindowBackend> window;
  std::unique_ptr<DesktopHostPanels> hostPanels;
  std::unique_ptr<MyApp> app;
  std::unique_ptr<DesktopNotifier> notifier;
  std::unique_ptr<NoticeService> notices;
};

GameSession::GameSession(Options options) : options_(std::move(options)), parts_(std::make_unique<Parts>()) {}

GameSession::~GameSession() {
  // The screens hold on to the registry's objects: let them go first.
  parts_->notices.reset();
  parts_->app.reset();
  parts_->window.reset();
  parts_->headless.reset();
  parts_->director.reset();
  parts_->registry.reset();
}

int GameSession::run() {
  Parts& p = *parts_;
  if (options_.headless) {
    auto clock = std::make_unique<ManualClock>(options_.clock.value_or(ScaledClock().now()));
    p.virtualClock = clock.get();
    p.clock = std::move(clock);
  } else {
    p.clock = std::make_unique<ScaledClock>(options_.timeScale);
  }
  // One game per data directory, before anything in it is read.
  std::string busy;
  p.lock = DataDirectoryLock::take(options_.dataDir, busy);
  if (!p.lock) {
    std::cerr << "mirelux: " << busy << "\n";
    return 3;
  }
  p.storage = std::make_unique<FileStorage>(options_.dataDir);
  for (const auto& name : p.storage->sweepTemporaryFiles())
    p.console.diag("removed " + p.storage->describe(name) + ", left by a game that no longer runs");
  // A state file signed with another secret is a setting to mend: stop before the game
  // starts from nothing, and leave every file where it is.
  {
    CapturingConsole quiet;
    const StateFile file =
        openGameStateFile(*p.storage, options_.settings.stateKey, options_.settings.stateSecret, quiet);
    std::optional<GameState> unused;
    if (file.inspect(gameStateReader(unused)).secretMismatch) {
      std::cerr << "mirelux: the state secret does not match this save (" << p.storage->describe(file.fileName())
                << "); set MIRELUX_STATE_SECRET to the one that wrote it. No file was changed.\n";
      return 2;
    }
  }
  p.prefs = std::make_unique<StoragePreferences>(*p.storage, p.console, *p.clock);
  p.director = std::make_unique<Director>(options_.headless ? Director::DESIGN_SIZE : WINDOW_SIZE);
  p.director->setPlatformName(options_.android ? "android" : "desktop");
  p.director->setFrameRateShown(build::SHOW_FPS || options_.showFps);

  Services s;
  s.clock = p.clock.get();
  s.random = &p.random;
  s.storage = p.storage.get();
  s.console = &p.console;
  s.scheduler = &p.director->scheduler();
  s.prefs = p.prefs.get();
  // The game server client; its transfers move on and report once per frame.
  p.http = std::make_unique<CurlHttp>();
  s.http = p.http.get();
  // On the virtual clock of a headless run a frame waits for the open transfers' answers
  // (the client's time-out bounds it), so that how far a script gets with the server does
  // not depend on how fast the machine runs it.
  p.director->addFrameHook([http = p.http.get(), settle = options_.headless](double) {
    http->poll();
    while (settle && http->openRequests() > 0) {
      http->wait(20);
      http->poll();
    }
  });
  s.resourceRoot = options_.resourceRoot;
  s.settings = options_.settings;
  if (options_.host == "desktop") {
    p.desktopHost = std::make_unique<DesktopHost>(*p.clock, *p.storage, p.console, options_.signinGold);
    p.desktopHost->setQuitHandler([director = p.director.get()] { director->end(); });
    // It logs in to the game server the game posts to, for the session the posts carry.
    p.desktopHost->useServer(p.http.get(), options_.settings.serverUrl);
    // Its login, profile, pet book and panels are drawn over the game's screen.
    p.hostPanels = std::make_unique<DesktopHostPanels>(*p.director);
    p.desktopHost->setUi(p.hostPanels.get());
    p.scriptHost = std::make_unique<DesktopScriptHost>(*p.desktopHost);
    s.host = p.desktopHost->functions();
    // The desktop host serves the game's database functions on a file of its own.
    attachSqliteDatabase(s.host, options_.dataDir / "mirelux.db", p.console);
  } else {
    s.host = makeNoHost();
  }

  // The registry is filled before any window opens: broken tables end the start here.
  // The session owns it; the screens get their services from MyApp's context.
  p.registry = std::make_unique<Registry>(std::move(s));
  Registry& registry = *p.registry;
  try {
    registry.fill();
  } catch (const TableError& e) {
    std::cerr << "mirelux: " << e.what() << "\n";
    return 1;
  }

  p.director->errors().setHandler([&console = p.console](const std::string& message, const std::string& where) {
    reportError(console, message + " (in " + where + ")", currentCallTrace(2));
  });
  try {
    if (options_.headless)
      p.headless = std::make_unique<HeadlessBackend>(*p.director);
    else
      p.window =
          std::make_unique<WindowBackend>(*p.director, WindowBackend::Options{"Mirelux", options_.timeScale, ""});

    p.app = std::make_unique<MyApp>(*p.director, registry, options_.seed);
    p.app->run(options_.scene);
    if (p.window && p.desktopHost) startNotices(p);

    if (p.window) {
      // The game's own icon, once the search paths know where the pictures are.
      p.window->setIcon(p.director->resources().find(WINDOW_ICON, "the window").string());
      p.window->run();
      return 0;
    }
    if (options_.script.empty()) {
      // A headless start without a script: bring the first screen up and stop.
      p.director->frame(0);
      return 0;
    }
    ScriptRunner runner(
        *p.director, p.scriptHost.get(), [&p](const std::filesystem::path& file) { p.headless->screenshot(file); },
        p.virtualClock);
    return runner.run(options_.script, std::cerr);
  } catch (const NoDisplayError& e) {
    std::cerr << "mirelux: " << e.what() << "\n";
    return 2;
  } catch (const PlatformError& e) {
    std::cerr << "mirelux: " << e.what() << "\n";
    return 1;
  }
}

void GameSession::startNotices(Parts& p) {
  p.notifier = std::make_unique<DesktopNotifier>(p.console, "mirelux");
  p.notices = makeGameNotices(*p.registry, *p.prefs, *p.clock, *p.notifier);
  p.notices->start(p.director->scheduler());
}

}  // namespace mirelux
