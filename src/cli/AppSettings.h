#pragma once
#include <filesystem>

#include "core/Services.h"

namespace mirelux {

// The per-user data directory under the XDG rules: $XDG_DATA_HOME/mirelux, or
// ~/.local/share/mirelux when XDG_DATA_HOME is unset or not absolute.
std::filesystem::path defaultDataDir();

// The secrets of the state file and the server address: the environment
// (MIRELUX_STATE_KEY, MIRELUX_STATE_SECRET, MIRELUX_SERVER) over the build defaults.
Settings settingsFromEnvironment();

// The resource root the game uses when --res is not given: the built tree.
std::filesystem::path defaultResourceRoot();

}  // namespace mirelux
