#include "server/ServerOptions.h"

#include <charconv>
#include <cstdlib>

namespace mirelux::server {

namespace {

std::optional<int> wholeNumberIn(const std::string& text, int low, int high) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty() || value < low || value > high) return std::nullopt;
  return value;
}

}  // namespace

std::string serverUsage() {
  return "usage: mirelux-server [options]\n"
         "  --bind ADDRESS     address to listen on (default 127.0.0.1)\n"
         "  --port N           port to listen on, 0 for any free port (default 8765)\n"
         "  --db FILE          SQLite file of the records (default: mirelux-server.sqlite3 in\n"
         "                     $XDG_DATA_HOME/mirelux or ~/.local/share/mirelux)\n"
         "  --fail-every N     store every Nth add, then answer it with HTTP 500 (a lost reply)\n"
         "  --refuse-with N    refuse every add with ret N (N other than 0)\n"
         "  --delay-ms N       wait N milliseconds before handling each add\n"
         "  --help             show this text\n";
}

ParsedOptions parseServerOptions(const std::vector<std::string>& args) {
  ParsedOptions out;
  ServerOptions o;
  for (std::size_t k = 0; k < args.size(); ++k) {
    const std::string& name = args[k];
    if (name == "--help" || name == "-h") {
      out.help = true;
      return out;
    }
    const bool known = name == "--bind" || name == "--port" || name == "--db" || name == "--fail-every" ||
                       name == "--refuse-with" || name == "--delay-ms";
    if (!known) {
      out.error = "unknown option '" + name + "'";
      return out;
    }
    if (k + 1 >= args.size()) {
      out.error = name + " needs a value";
      return out;
    }
    const std::string& value = args[++k];
    auto number = [&](int low, int high, const char* what) -> std::optional<int> {
      auto v = wholeNumberIn(value, low, high);
      if (!v) out.error = name + " needs " + what + ", got '" + value + "'";
      return v;
    };
    if (name == "--bind") {
      if (value.empty()) {
        out.error = "--bind needs an address, got ''";
        return out;
      }
      o.bind = value;
    } else if (name == "--db") {
      if (value.empty()) {
        out.error = "--db needs a file name, got ''";
        return out;
      }
      o.db = value;
    } else if (name == "--port") {
      auto v = number(0, 65535, "a whole number from 0 to 65535");
      if (!v) return out;
      o.port = *v;
    } else if (name == "--fail-every") {
      auto v = number(0, 1'000'000'000, "a whole number of at least 0");
      if (!v) return out;
      o.failEvery = *v;
    } else if (name == "--delay-ms") {
      auto v = number(0, 3'600'000, "a whole number of milliseconds from 0 to 3600000");
      if (!v) return out;
      o.delayMs = *v;
    } else if (name == "--refuse-with") {
      auto v = number(-2'000'000'000, 2'000'000'000, "a whole number other than 0");
      if (!v) return out;
      if (*v == 0) {
        out.error = "--refuse-with needs a whole number other than 0, got '0'";
        return out;
      }
      o.refuseWith = *v;
    }
  }
  out.options = o;
  return out;
}

// The same directory as the game's own files.
std::string defaultDataDirectory() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::string(xdg) + "/mirelux";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/mirelux";
  return ".";
}

}  // namespace mirelux::server
