#pragma once
#include <optional>
#include <string>
#include <vector>

namespace mirelux::server {

// How mirelux-server runs: where it listens, where it keeps its records, and the fault
// switches that tests use to play a broken server.
struct ServerOptions {
  std::string bind = "127.0.0.1";
  int port = 8765;          // 0: any free port
  std::string db;           // empty: "mirelux-server.sqlite3" in the per-user data directory
  int failEvery = 0;        // every Nth add is stored, then answered with HTTP 500 (0: never)
  int refuseWith = 0;       // every add is refused with this ret (0: never)
  int delayMs = 0;          // every add waits this long before it is handled
};

struct ParsedOptions {
  std::optional<ServerOptions> options;  // absent on an error or --help
  std::string error;                     // names the option and the value at fault
  bool help = false;
};

ParsedOptions parseServerOptions(const std::vector<std::string>& args);
std::string serverUsage();

// $XDG_DATA_HOME/mirelux (when absolute), else $HOME/.local/share/mirelux, else "." .
std::string defaultDataDirectory();

}  // namespace mirelux::server
