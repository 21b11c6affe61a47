#include "cli/GameSession.h"

#include <iostream>

#include "app/Data/Console.h"
#include "app/Data/FileStorage.h"
#include "app/Data/ManualClock.h"
#include "app/Data/Registry.h"
#include "app/Data/SeededRandom.h"
#include "app/Data/SystemClock.h"
#include "host/DesktopHost.h"
#include "host/NoHost.h"
#include "net/SqliteDatabase.h"

namespace mirelux {

struct GameSession::Parts {
  std::unique_ptr<Clock> clock;
  ManualClock* virtualClock = nullptr;
  SeededRandom random;
  StdConsole console;
  std::unique_ptr<FileStorage> storage;
  std::unique_ptr<DesktopHost> desktopHost;
};

GameSession::GameSession(Options options) : options_(std::move(options)), parts_(std::make_unique<Parts>()) {}

GameSession::~GameSession() = default;

int GameSession::run() {
  Parts& p = *parts_;
  if (options_.headless) {
    auto clock = std::make_unique<ManualClock>(options_.clock.value_or(SystemClock().now()));
    p.virtualClock = clock.get();
    p.clock = std::move(clock);
  } else {
    p.clock = std::make_unique<SystemClock>(options_.timeScale);
  }
  p.storage = std::make_unique<FileStorage>(options_.dataDir);

  Services s;
  s.clock = p.clock.get();
  s.random = &p.random;
  s.storage = p.storage.get();
  s.console = &p.console;
  s.resourceRoot = options_.resourceRoot;
  s.settings = options_.settings;
  if (options_.host == "desktop") {
    p.desktopHost = std::make_unique<DesktopHost>(*p.clock, *p.storage, p.console, options_.signinGold);
    s.host = p.desktopHost->functions();
    // The desktop host serves the game's database functions on a file of its own.
    attachSqliteDatabase(s.host, options_.dataDir / "mirelux.db", p.console);
  } else {
    s.host = makeNoHost();
  }
  installRegistry(std::make_unique<Registry>(std::move(s)));
  try {
    reg().fill();
  } catch (const TableError& e) {
    std::cerr << "mirelux: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace mirelux
