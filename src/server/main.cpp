// mirelux-server: the local game server that takes the game's event records.
#include <pthread.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "server/GameServer.h"
#include "server/RecordStore.h"
#include "server/ServerOptions.h"

using namespace mirelux::server;

// Settles the settings, blocks the stop signals, then runs the server until one arrives. Exit code
// 2 means the settings were refused, 1 that the data directory, store or server failed, and 0 a
// normal stop or a request for help.
int main(int argc, char** argv) {
  ParsedOptions parsed = loadServerSettings(std::vector<std::string>(argv + 1, argv + argc),
                                            [](const char* name) { return std::getenv(name); });
  if (parsed.help) {
    std::cout << serverUsage();
    return 0;
  }
  if (!parsed.options) {
    std::cerr << "mirelux-server: " << parsed.error << "\n" << serverUsage();
    return 2;
  }
  ServerOptions options = *parsed.options;
  if (options.builtInSecret()) {
    // Checked before any directory or store is created, so a refused start leaves nothing on disk.
    if (!isLoopback(options.bind)) {
      std::cerr << "mirelux-server: refusing to listen on " << options.bind
                << " with the built-in session secret, which serves local play only; set MIRELUX_SESSION_SECRET or "
                   "session_secret in the config file (--config)\n";
      return 2;
    }
    std::cerr << "mirelux-server: running on the built-in session secret, fit for local play only; set "
                 "MIRELUX_SESSION_SECRET or session_secret in the config file before others play on this server\n";
  }
  if (options.db.empty()) {
    const std::string dir = defaultDataDirectory();
    std::error_code ec;
    // An existing directory is not an error, so later starts pass through here as well.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
      std::cerr << "mirelux-server: cannot create the data directory " << dir << ": " << ec.message() << "\n";
      return 1;
    }
    options.db = dir + "/mirelux-server.sqlite3";
  }

  // SIGINT and SIGTERM are taken by this thread alone, through sigwait, so that the
  // server's own threads never see them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // Must come before the store and server are made: new threads inherit the signal mask of the
  // thread that creates them.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  try {
    // Declared before the server, which holds a reference to it, so it is destroyed after the
    // server.
    auto store = openStore(options.db);
    GameServer server(options, *store);
    const int port = server.start();
    std::cout << "mirelux-server listening on http://" << options.bind << ":" << port << "/ (records in "
              << store->describe() << (options.web.empty() ? "" : ", serving " + options.web) << ")" << std::endl;
    int received = 0;
    // A blocked signal stays pending, so one that arrives during startup is picked up here and not
    // lost.
    sigwait(&signals, &received);
    std::cout << "mirelux-server stopping" << std::endl;
    server.stop();
  } catch (const std::exception& e) {
    std::cerr << "mirelux-server: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
