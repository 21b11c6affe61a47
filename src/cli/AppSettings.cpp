#include "cli/AppSettings.h"

#include <cstdlib>

namespace mirelux {

namespace {
const char* env(const char* name) {
  const char* v = std::getenv(name);
  return (v && *v) ? v : nullptr;
}
}  // namespace

std::filesystem::path defaultDataDir() {
  if (const char* xdg = env("XDG_DATA_HOME"); xdg && std::filesystem::path(xdg).is_absolute())
    return std::filesystem::path(xdg) / "mirelux";
  if (const char* home = env("HOME")) return std::filesystem::path(home) / ".local" / "share" / "mirelux";
  return std::filesystem::current_path() / ".mirelux";
}

Settings settingsFromEnvironment() {
  Settings s;
  if (const char* v = env("MIRELUX_STATE_KEY")) s.stateKey = v;
  if (const char* v = env("MIRELUX_STATE_SECRET")) s.stateSecret = v;
  if (const char* v = env("MIRELUX_SERVER")) s.serverUrl = v;
  return s;
}

std::filesystem::path defaultResourceRoot() { return MIRELUX_DEFAULT_RES; }

}  // namespace mirelux
