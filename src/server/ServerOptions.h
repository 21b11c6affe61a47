#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "server/HttpServer.h"

namespace mirelux::server {

// How mirelux-server runs: where it listens, where it keeps its records, its secret,
// its limits, and the fault switches that tests use to play a broken server.
struct ServerOptions {
  static constexpr const char* BUILT_IN_SECRET = "mirelux-built-in-secret-for-local-play-only";

  std::string bind = "127.0.0.1";
  int port = 8765;  // 0: any free port
  std::string db;   // SQLite file or PostgreSQL URL; empty: "mirelux-server.sqlite3" in the data directory
  std::string web;  // a directory whose files are served at "/", or empty for none
  std::string sessionSecret = BUILT_IN_SECRET;
  int sessionDays = 30;
  bool secureCookies = false;      // Set-Cookie with Secure (behind an HTTPS proxy)
  int sessionRecheckSeconds = 10;  // a cached session is looked up in the store again after this
  int loginsPerAddress = 600;      // logins a minute from one address, in each server (0: no bound)
  int loginsPerPlayer = 10;        // login attempts a minute for one ssid, on all servers (0: no bound)
  bool trustForwardedFor = false;  // the client's address is the last of X-Forwarded-For (behind a balancer)
  int storeConnections = 8;        // PostgreSQL connections per server
  int commitWriters = 0;           // threads that commit batches (0: 1 on SQLite, 4 on PostgreSQL)
  HttpLimits limits;
  int failEvery = 0;   // every Nth add is stored, then answered with HTTP 500 (0: never)
  int refuseWith = 0;  // every add is refused with this ret (0: never)
  int delayMs = 0;     // every add waits this long before it is handled

  bool builtInSecret() const { return sessionSecret == BUILT_IN_SECRET; }
};

struct ParsedOptions {
  std::optional<ServerOptions> options;  // absent on an error or --help
  std::string error;                     // names the option, the setting or the file at fault
  bool help = false;
};

// The command line alone.
ParsedOptions parseServerOptions(const std::vector<std::string>& args);

// Settings from a config file (--config FILE, or $MIRELUX_SERVER_CONFIG), then the
// environment ($MIRELUX_SERVER_DB, $MIRELUX_SESSION_SECRET), then the command line,
// each over the one before. The secret is never taken from the command line, where
// other users of the machine could read it.
using Environment = std::function<const char*(const char*)>;
ParsedOptions loadServerSettings(const std::vector<std::string>& args, const Environment& env);

std::string serverUsage();

// $XDG_DATA_HOME/mirelux (when absolute), else $HOME/.local/share/mirelux, else "." .
std::string defaultDataDirectory();

// True for 127.0.0.0/8, ::1 and "localhost".
bool isLoopback(const std::string& address);

}  // namespace mirelux::server
