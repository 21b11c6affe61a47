/*
 * Builds the server's options in layers, each overwriting the one before: the defaults, the config
 * file, two environment variables and the command line. File lines, arguments and the session
 * secret go through apply, which finds a setting by name, checks the value and stores it. Problems
 * travel up as text: an empty string means success, and "?" means that apply does not know the
 * name. loadServerSettings runs all the layers, while parseServerOptions takes the arguments
 * alone.
 */
#include "server/ServerOptions.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace mirelux::server {

namespace {

// Both bounds are allowed values. The whole text must be the number: "80x" stops before its end,
// from_chars takes neither a leading space nor a plus sign, and a number too big for long long
// sets `ec`.
std::optional<long long> wholeNumberIn(const std::string& text, long long low, long long high) {
  long long value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty() || value < low || value > high) return std::nullopt;
  return value;
}

// The \r is there for files with CRLF line ends, since getline removes only the \n.
std::string trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  // For "  a b " the first kept index is 2 and the last is 4, so the length is 4 - 2 + 1 = 3.
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// One setting by its name in the config file ("max_connections"); on the command line
// it is "--max-connections". Gives an error without the name, or empty.
std::string apply(ServerOptions& o, const std::string& key, const std::string& value) {
  // `field` is auto so that one lambda serves fields of different types. The cast does not check
  // anything, so the bounds passed in must fit the field's type, and `what` must state the same
  // bounds.
  auto number = [&](long long low, long long high, auto& field, const char* what) -> std::string {
    auto v = wholeNumberIn(value, low, high);
    if (!v) return std::string("needs ") + what + ", got '" + value + "'";
    field = static_cast<std::remove_reference_t<decltype(field)>>(*v);
    return {};
  };
  auto text = [&](std::string& field, const char* what) -> std::string {
    if (value.empty()) return std::string("needs ") + what + ", got ''";
    field = value;
    return {};
  };
  if (key == "bind") return text(o.bind, "an address");
  if (key == "db") return text(o.db, "a file name");
  if (key == "web") return text(o.web, "a directory");
  // The message leaves the value out, unlike the others, so that a secret does not end up in an
  // error text.
  if (key == "session_secret") {
    if (value.size() < 16) return "needs at least 16 characters";
    o.sessionSecret = value;
    return {};
  }
  auto flag = [&](bool& field) -> std::string {
    if (value != "true" && value != "false") return "needs true or false, got '" + value + "'";
    field = value == "true";
    return {};
  };
  if (key == "secure_cookies") return flag(o.secureCookies);
  if (key == "trust_forwarded_for") return flag(o.trustForwardedFor);
  if (key == "session_recheck_seconds")
    return number(0, 3600, o.sessionRecheckSeconds, "a whole number of seconds from 0 to 3600");
  if (key == "logins_per_address")
    return number(0, 1'000'000, o.loginsPerAddress, "a whole number from 0 (no bound) to 1000000");
  if (key == "logins_per_player")
    return number(0, 1'000'000, o.loginsPerPlayer, "a whole number from 0 (no bound) to 1000000");
  if (key == "port") return number(0, 65535, o.port, "a whole number from 0 to 65535");
  if (key == "session_days") return number(1, 3650, o.sessionDays, "a whole number of days from 1 to 3650");
  if (key == "store_connections") return number(1, 256, o.storeConnections, "a whole number from 1 to 256");
  if (key == "commit_writers") return number(0, 64, o.commitWriters, "a whole number from 0 to 64");
  if (key == "max_connections")
    return number(1, 1'000'000, o.limits.maxConnections, "a whole number from 1 to 1000000");
  if (key == "max_per_address") return number(1, 1'000'000, o.limits.maxPerAddress, "a whole number from 1 to 1000000");
  // 64 << 20 is the 67108864 of the message; change the two together.
  if (key == "max_body") return number(1024, 64 << 20, o.limits.maxBody, "a number of bytes from 1024 to 67108864");
  if (key == "request_timeout_ms")
    return number(100, 600'000, o.limits.requestTimeoutMs, "a whole number of milliseconds from 100 to 600000");
  if (key == "idle_timeout_ms")
    return number(100, 3'600'000, o.limits.idleTimeoutMs, "a whole number of milliseconds from 100 to 3600000");
  if (key == "io_threads") return number(1, 256, o.limits.ioThreads, "a whole number from 1 to 256");
  if (key == "workers") return number(1, 4096, o.limits.workerThreads, "a whole number from 1 to 4096");
  if (key == "fail_every") return number(0, 1'000'000'000, o.failEvery, "a whole number of at least 0");
  if (key == "delay_ms") return number(0, 3'600'000, o.delayMs, "a whole number of milliseconds from 0 to 3600000");
  if (key == "refuse_with") {
    // Handled apart from number() because 0 lies inside the range but is refused. The bounds fit a
    // 32-bit int, so the cast below keeps the value.
    auto v = wholeNumberIn(value, -2'000'000'000, 2'000'000'000);
    if (!v || *v == 0) return "needs a whole number other than 0, got '" + value + "'";
    o.refuseWith = static_cast<int>(*v);
    return {};
  }
  // applyFile and applyArgs compare against this exact text, so no real error may be "?".
  return "?";  // not a setting
}

// "--max-body" becomes "max_body". The option must have at least two characters, or substr throws;
// applyArgs calls this only for names that start with "--".
std::string toKey(const std::string& option) {
  std::string key = option.substr(2);
  for (char& c : key)
    if (c == '-') c = '_';
  return key;
}

// "key = value" lines; "#" starts a comment line.
std::string applyFile(ServerOptions& o, const std::string& file) {
  std::ifstream in(file);
  if (!in) return "cannot read the config file " + file;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    line = trim(line);
    // Only a "#" at the start of a line makes a comment; after a value it is part of the value.
    if (line.empty() || line[0] == '#') continue;
    // Splits at the first "=", so a value may hold more of them: "db = host=a dbname=b" sets db to
    // "host=a dbname=b".
    const auto eq = line.find('=');
    const std::string where = file + ":" + std::to_string(number) + ": ";
    if (eq == std::string::npos) return where + "expected 'name = value', got '" + line + "'";
    const std::string key = trim(line.substr(0, eq));
    // Stops at the first error, with the earlier lines already stored in `o`; loadServerSettings
    // then returns the error and drops `o`.
    const std::string error = apply(o, key, trim(line.substr(eq + 1)));
    if (error == "?") return where + "unknown setting '" + key + "'";
    if (!error.empty()) return where + key + " " + error;
  }
  return {};
}

}  // namespace

// The defaults named here are plain text, not read from ServerOptions, so a changed default or a
// new option has to be edited here as well.
std::string serverUsage() {
  return "usage: mirelux-server [options]\n"
         "  --bind ADDRESS     address to listen on (default 127.0.0.1)\n"
         "  --port N           port to listen on, 0 for any free port (default 8765)\n"
         "  --db FILE|URL      SQLite file of the records (default: mirelux-server.sqlite3 in\n"
         "                     $XDG_DATA_HOME/mirelux or ~/.local/share/mirelux), or a\n"
         "                     PostgreSQL URL postgresql://USER@HOST:PORT/DB shared by many servers\n"
         "  --web DIR          serve the files of DIR at / (the game for the browser)\n"
         "  --config FILE      settings as 'name = value' lines (also $MIRELUX_SERVER_CONFIG);\n"
         "                     the session secret is set there as session_secret or in\n"
         "                     $MIRELUX_SESSION_SECRET, never on the command line\n"
         "  --session-days N   how long a login lasts (default 30)\n"
         "  --secure-cookies   mark the session cookies Secure (when served over HTTPS)\n"
         "  --trust-forwarded-for\n"
         "                     take a client's address from the last X-Forwarded-For entry\n"
         "                     (only behind a load balancer that sets it)\n"
         "  --logins-per-address N, --logins-per-player N\n"
         "                     logins a minute from one address (each server) and for one\n"
         "                     ssid (all servers); 0 for no bound (defaults 600 and 10)\n"
         "  --session-recheck-seconds N\n"
         "                     a server looks a cached session up again after N seconds, so\n"
         "                     a logout on another server holds here within N (default 10)\n"
         "  --max-connections N, --max-per-address N, --max-body BYTES,\n"
         "  --request-timeout-ms N, --idle-timeout-ms N, --io-threads N, --workers N,\n"
         "  --store-connections N, --commit-writers N\n"
         "                     limits and sizes (docs/server.md)\n"
         "  --fail-every N     store every Nth add, then answer it with HTTP 500 (a lost reply)\n"
         "  --refuse-with N    refuse every add with ret N (N other than 0)\n"
         "  --delay-ms N       wait N milliseconds before handling each add\n"
         "  --help             show this text\n";
}

namespace {

// Works on its own copy of the options and hands it out only after the last argument has passed;
// help or an error returns without it. When an option is repeated, the last value wins.
ParsedOptions applyArgs(ServerOptions o, const std::vector<std::string>& args) {
  ParsedOptions out;
  for (std::size_t k = 0; k < args.size(); ++k) {
    const std::string& name = args[k];
    if (name == "--help" || name == "-h") {
      out.help = true;
      return out;
    }
    // These two take no value on the command line, so they are dealt with before the code below
    // would take the next argument as one. Here they can only be switched on; the config file can
    // also say false.
    if (name == "--secure-cookies" || name == "--trust-forwarded-for") {
      (name == "--secure-cookies" ? o.secureCookies : o.trustForwardedFor) = true;
      continue;
    }
    const bool looksLikeOption = name.rfind("--", 0) == 0 && name.size() > 2;
    const std::string key = looksLikeOption ? toKey(name) : std::string();
    // Calling apply with an empty value only asks whether the name is known. That leaves `o`
    // unchanged because each setting refuses an empty value; one that accepted it would be
    // overwritten here. The names excluded by hand are ones apply knows but that may not be given
    // as an option with a value.
    if (!looksLikeOption || key == "session_secret" || key == "secure_cookies" || key == "trust_forwarded_for" ||
        (key != "config" && apply(o, key, "") == "?")) {
      out.error = name == "--session-secret"
                      ? "the session secret is not taken from the command line: set $MIRELUX_SESSION_SECRET or "
                        "session_secret in the config file"
                      : "unknown option '" + name + "'";
      return out;
    }
    if (k + 1 >= args.size()) {
      out.error = name + " needs a value";
      return out;
    }
    // Takes the next argument whatever it looks like: in "--db --port", "--port" is the file name.
    const std::string& value = args[++k];
    if (key == "config") continue;  // read before the rest
    const std::string error = apply(o, key, value);
    if (!error.empty()) {
      out.error = name + " " + (key == "db" && value.empty() ? "needs a file name, got ''" : error);
      return out;
    }
  }
  out.options = o;
  return out;
}

}  // namespace

ParsedOptions parseServerOptions(const std::vector<std::string>& args) { return applyArgs(ServerOptions{}, args); }

// The order of the steps is the order of precedence, lowest first. An environment variable that is
// set but empty counts as not set.
ParsedOptions loadServerSettings(const std::vector<std::string>& args, const Environment& env) {
  ServerOptions o;
  std::string config;
  if (const char* v = env("MIRELUX_SERVER_CONFIG"); v && *v) config = v;
  // Searched ahead of the other arguments because the file must be applied before them. The last
  // --config wins and replaces the variable's file, so just one file is read. A --config with
  // nothing after it is left for applyArgs to report.
  for (std::size_t k = 0; k + 1 < args.size(); ++k)
    if (args[k] == "--config") config = args[k + 1];
  ParsedOptions out;
  if (!config.empty()) {
    if (std::string error = applyFile(o, config); !error.empty()) {
      out.error = error;
      return out;
    }
  }
  if (const char* v = env("MIRELUX_SERVER_DB"); v && *v) o.db = v;
  if (const char* v = env("MIRELUX_SESSION_SECRET"); v && *v) {
    // Goes through apply for its length check; the error comes back without a name, so the
    // variable's name is put in front.
    if (std::string error = apply(o, "session_secret", v); !error.empty()) {
      out.error = "MIRELUX_SESSION_SECRET " + error;
      return out;
    }
  }
  return applyArgs(o, args);
}

// The same directory as the game's own files.
std::string defaultDataDirectory() {
  // A relative XDG_DATA_HOME is ignored, as the XDG rules for base directories ask. Without a
  // usable variable the result is the current directory.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::string(xdg) + "/mirelux";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/mirelux";
  return ".";
}

// Compares the text as written and looks nothing up, so another spelling of ::1, such as
// 0:0:0:0:0:0:0:1, gives false.
bool isLoopback(const std::string& address) {
  return address == "localhost" || address == "::1" || address.rfind("127.", 0) == 0;
}

}  // namespace mirelux::server
