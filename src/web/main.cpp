// Entry point of the game in the browser: once the page has its saves and its typefaces,
// the game is wired as on the desktop (core, the desktop stand-in host,
// the screens) on the web backend, and the browser's animation frames drive it.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/ErrorReport.h"
#include "app/MyApp.h"
#include "backends/web/WebBackend.h"
#include "backends/web/WebPage.h"
#include "base/Console.h"
#include "base/ScaledClock.h"
#include "base/SeededRandom.h"
#include "core/ConfigTables.h"
#include "core/DurableFirstHttp.h"
#include "core/FileStorage.h"
#include "core/GameNotices.h"
#include "core/Registry.h"
#include "core/StoragePreferences.h"
#include "engine/Director.h"
#include "engine/ErrorHandler.h"
#include "engine/PlatformError.h"
#include "host/DesktopHost.h"
#include "host/DesktopHostPanels.h"
#include "web/SyncedStorage.h"
#include "web/WebHttp.h"
#include "web/WebNotifier.h"

namespace mirelux {
namespace {

constexpr const char* DATA_DIR = "/data";  // on IndexedDB
// The files of the game's tree left out of the pack (the music), one path a line: the
// page fetches them after its first frame.
constexpr const char* LATER_FILES = "/res/LaterFiles.txt";

struct WebGame {
  ScaledClock clock;
  SeededRandom random;
  StdConsole console;
  std::unique_ptr<SyncedStorage> storage;
  std::unique_ptr<StoragePreferences> storedPrefs;
  std::unique_ptr<NoticeAskingPreferences> prefs;
  WebHttp http;
  // Posts leave once the saves they follow are in IndexedDB.
  DurableFirstHttp durableHttp{http, [] { return mx_files_pending() != 0; }};
  std::unique_ptr<Director> director;
  std::unique_ptr<Registry> registry;
  std::unique_ptr<DesktopHost> host;
  std::unique_ptr<DesktopHostPanels> panels;
  std::unique_ptr<WebBackend> backend;
  std::unique_ptr<MyApp> app;
  WebNotifier notifier;
  std::unique_ptr<NoticeService> notices;
  std::vector<std::string> later;
  int fetchLaterHook = 0;
  int framesBeforeLater = 0;
};

// Notices from the timeline for a player who opted in, while the page is open.
void startNotices(WebGame& g) {
  g.notices = makeGameNotices(*g.registry, *g.prefs, g.clock, g.notifier);
  g.notices->start(g.director->scheduler());
}

// The game lives as long as the page.
WebGame* game = nullptr;

// The sounds of the list tell the screens' audio that their files are on their way, so music asked
// for before they arrive starts when they do.
void awaitLaterFiles(WebGame& g) {
  std::ifstream list(LATER_FILES);
  for (std::string rel; std::getline(list, rel);) {
    if (rel.empty()) continue;
    g.later.push_back(rel);
    g.director->audio().awaitFile(std::filesystem::path(rel).filename().string());
  }
}

void laterFileArrived(const char* rel, int ok) {
  // A file that could not be fetched stays awaited: the console said why, and the game
  // plays on without it.
  if (ok) game->director->audio().fileArrived(std::filesystem::path(rel).filename().string());
}

// Once the first frame is on the page, the files left out of the pack are fetched.
void fetchLaterFilesAfterTheFirstFrame(WebGame& g) {
  if (g.later.empty()) return;
  g.fetchLaterHook = g.director->addFrameHook([](double) {
    if (++game->framesBeforeLater < 2) return;
    game->director->removeFrameHook(game->fetchLaterHook);
    for (const auto& rel : game->later) mx_fetch_later(rel.c_str(), laterFileArrived);
  });
}

void start() {
  game = new WebGame;
  WebGame& g = *game;
  g.storage = std::make_unique<SyncedStorage>(std::make_unique<FileStorage>(DATA_DIR), [] { mx_sync_files(); });
  g.storedPrefs = std::make_unique<StoragePreferences>(*g.storage, g.console, g.clock);
  g.prefs = std::make_unique<NoticeAskingPreferences>(*g.storedPrefs);
  g.director = std::make_unique<Director>(WebBackend::setUpCanvas());
  char* platform = mx_platform();
  g.director->setPlatformName(platform);
  std::free(platform);

  Services s;
  s.clock = &g.clock;
  s.random = &g.random;
  s.storage = g.storage.get();
  s.console = &g.console;
  s.scheduler = &g.director->scheduler();
  s.prefs = g.prefs.get();
  s.http = &g.durableHttp;
  g.director->addFrameHook([](double) { game->durableHttp.poll(); });
  s.resourceRoot = "/";
  // The game server is the page's own origin, so its session cookies go with each post.
  char* origin = mx_origin();
  s.settings.serverUrl = origin;
  std::free(origin);
  g.host = std::make_unique<DesktopHost>(g.clock, *g.storage, g.console, DEFAULT_SIGNIN_GOLD);
  g.panels = std::make_unique<DesktopHostPanels>(*g.director);
  g.host->setUi(g.panels.get());
  // Quitting leaves the page; the game stays as it is, saved after its last change.
  g.host->setQuitHandler([] { mx_leave_page(); });
  // It logs in to the game server (the page's origin), whose session cookies the
  // browser then sends with each post.
  g.host->useServer(&g.durableHttp, s.settings.serverUrl);
  s.host = g.host->functions();

  g.registry = std::make_unique<Registry>(std::move(s));
  try {
    g.registry->fill();
  } catch (const TableError& e) {
    std::cerr << "mirelux: " << e.what() << "\n";
    return;
  }
  g.director->errors().setHandler([](const std::string& message, const std::string& where) {
    reportError(game->console, message + " (in " + where + ")", currentCallTrace(2));
  });
  try {
    g.backend = std::make_unique<WebBackend>(*g.director);
    awaitLaterFiles(g);
    fetchLaterFilesAfterTheFirstFrame(g);
    g.app = std::make_unique<MyApp>(*g.director, *g.registry);
    g.app->run("LoadingView");
    startNotices(g);
    g.backend->run();
  } catch (const PlatformError& e) {
    std::cerr << "mirelux: " << e.what() << "\n";
  }
}

}  // namespace
}  // namespace mirelux

int main() {
  mx_prepare(mirelux::DATA_DIR, mirelux::start);
  return 0;
}
