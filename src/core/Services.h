#pragma once
#include <filesystem>
#include <string>

#include "BuildSettings.h"
#include "core/HostFunctions.h"

namespace mirelux {

class Clock;
class RandomSource;
class Storage;
class Console;
class Scheduler;
class Preferences;
class Http;

// Settings that an engineer may change without rebuilding: taken from the environment
// or the command line, with the build settings as defaults. Secrets are never printed.
struct Settings {
  std::string stateKey = build::STATE_KEY;        // 4-character cipher key of the state file
  std::string stateSecret = build::STATE_SECRET;  // 5-character signing secret of the state file
  std::string serverUrl = build::SERVER_URL;      // game server base URL, ends in "/"
};

// Everything the game core takes from the world. Tests hand it fakes.
struct Services {
  Clock* clock = nullptr;
  RandomSource* random = nullptr;
  Storage* storage = nullptr;
  Console* console = nullptr;
  Scheduler* scheduler = nullptr;
  Preferences* prefs = nullptr;
  Http* http = nullptr;
  HostFunctions host;
  std::filesystem::path resourceRoot;  // the folder that holds "res/"
  Settings settings;
};

}  // namespace mirelux
