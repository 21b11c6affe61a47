/*
 * Gathers what the game takes from its surroundings: the data directory, the settings and the
 * resource root, from environment variables and the program's own location. An empty variable
 * counts as unset throughout.
 */
#include "cli/AppSettings.h"

#include <cstdlib>

#include "base/SearchPaths.h"
#include "core/ConfigTables.h"

// Set by the build: the installed resource root relative to the installed program, and
// the built one relative to the built program.
#ifndef MIRELUX_INSTALLED_RES_FROM_BIN
#define MIRELUX_INSTALLED_RES_FROM_BIN "../share/mirelux"
#endif
#ifndef MIRELUX_BUILT_RES_FROM_BIN
#define MIRELUX_BUILT_RES_FROM_BIN ".."
#endif

namespace mirelux {

namespace {
const char* env(const char* name) {
  const char* v = std::getenv(name);
  return (v && *v) ? v : nullptr;
}

std::filesystem::path programDir() {
  std::error_code ec;
  // On Linux this link names the running program whatever the working directory is. If it cannot
  // be read, the empty path makes rootCandidates leave out the places beside the program.
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe.parent_path();
}
}  // namespace

std::filesystem::path defaultDataDir() {
  // A relative XDG_DATA_HOME is ignored and HOME is tried next; the working directory serves only
  // when neither can be used.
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

std::vector<std::filesystem::path> resourceRootCandidates() {
  return SearchPaths::rootCandidates(programDir(), {MIRELUX_INSTALLED_RES_FROM_BIN, MIRELUX_BUILT_RES_FROM_BIN},
                                     {env("XDG_DATA_HOME"), env("XDG_DATA_DIRS"), env("HOME")});
}

std::filesystem::path defaultResourceRoot() {
  // The root is recognised by the things table; when no candidate holds it, the result is an empty
  // path, which callers must expect.
  return SearchPaths::firstRootHolding(resourceRootCandidates(), THINGS_TABLE_FILE).value_or(std::filesystem::path());
}

}  // namespace mirelux
