#pragma once
#include <filesystem>
#include <vector>

#include "core/Services.h"

namespace mirelux {

// The per-user data directory under the XDG rules: $XDG_DATA_HOME/mirelux, or
// ~/.local/share/mirelux when XDG_DATA_HOME is unset or not absolute.
std::filesystem::path defaultDataDir();

// The secrets of the state file and the server address: the environment
// (MIRELUX_STATE_KEY, MIRELUX_STATE_SECRET, MIRELUX_SERVER) over the build defaults.
Settings settingsFromEnvironment();

// Where the game looks for its resource root when --res is not given, in order: beside
// the program (an installed game's share/mirelux, then a build tree), then the XDG data
// directories.
std::vector<std::filesystem::path> resourceRootCandidates();

// The first of those that holds the configuration tables, or an empty path.
std::filesystem::path defaultResourceRoot();

}  // namespace mirelux
