#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/Services.h"
#include "host/DesktopHost.h"

namespace mirelux {

// What the command line asks for.
struct Options {
  enum class Command { Play, Help, Save, Sync, Yield, Balance };
  Command command = Command::Play;
  std::vector<std::string> subcommandArgs;  // everything after "save", "sync", "yield" or "balance"

  std::filesystem::path dataDir;               // --data-dir (default: the per-user data directory)
  std::filesystem::path resourceRoot;          // --res (default: beside the program, else the XDG data dirs)
  std::string host = "desktop";                // --host desktop|none
  bool android = false;                        // --platform android|desktop
  std::string scene = "LoadingView";           // --scene LoadingView|AnalyseScene|MainScene
  bool headless = false;                       // --headless
  bool showFps = false;                        // --show-fps
  std::filesystem::path script;                // --script FILE
  std::optional<std::int64_t> clock;           // --clock EPOCH (virtual clock of a headless run)
  std::optional<std::uint64_t> seed;           // --seed N
  double timeScale = 1.0;                      // --time-scale X
  long long signinGold = DEFAULT_SIGNIN_GOLD;  // --signin-gold N: the desktop host's daily reward
  Settings settings;                           // secrets and server URL
};

// Thrown for an unknown option or a bad value; the message says which.
struct UsageError {
  std::string message;
};

// Parses argv (without argv[0]) on top of the environment's settings.
Options parseOptions(const std::vector<std::string>& args, Settings fromEnvironment);

std::string usageText();

}  // namespace mirelux
