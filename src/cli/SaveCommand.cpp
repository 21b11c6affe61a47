#include "cli/SaveCommand.h"

#include <iostream>
#include <variant>

#include "base/Console.h"
#include "cli/AppSettings.h"
#include "cli/CommandWords.h"
#include "cli/StreamConsole.h"
#include "core/FileStorage.h"
#include "core/GameStateJson.h"
#include "core/GameStateReader.h"
#include "core/StateFileHook.h"

namespace mirelux {

using nlohmann::json;

namespace {

constexpr const char* USAGE = "usage: mirelux save show|verify [--data-dir DIR]\n";
constexpr const char* HELP =
    "  show     print the saved state the game would open, as indented JSON\n"
    "  verify   say whether the state file is valid, restored from its backup, damaged or missing\n"
    "           (exit 0 valid, 1 restored or nothing usable, 2 signed with another state secret)\n"
    "  --data-dir DIR   the game's data directory (default: the game's own)\n"
    "Reads only: no file is moved or written.\n";

// Diagnostics of the state file go to the command's error stream.
// What the game's reader does with the files, in one line, and the command's exit code:
// 0 valid, 1 restored from the backup or nothing usable, 2 another secret.
int printVerdict(const StateFile::Loaded& seen, const Storage& storage, const StateFile& file, std::ostream& out) {
  const std::string main = storage.describe(file.fileName());
  std::string kept;
  for (const auto& name : seen.damaged) kept += (kept.empty() ? "" : " and ") + storage.describe(name);
  if (seen.secretMismatch) {
    out << main << ": signed with another state secret; the game stops and leaves every file where it is"
        << " (set MIRELUX_STATE_SECRET to the one that wrote it)\n";
    return 2;
  }
  if (seen.found && seen.from == file.fileName()) {
    out << main << ": valid\n";
    return 0;
  }
  if (seen.found) {
    out << main << ": restored from the backup " << storage.describe(seen.from);
    if (!kept.empty()) out << "; the damaged " << kept << " would be kept aside";
    out << "\n";
    return 1;
  }
  if (kept.empty()) {
    out << main << ": missing; the game starts from the first-start state\n";
  } else {
    out << main << ": damaged and kept aside (" << kept << "); the game starts from the first-start state\n";
  }
  return 1;
}

}  // namespace

int runSaveCommand(const std::vector<std::string>& args, const Settings& settings,
                   const std::filesystem::path& defaultDir, std::ostream& out, std::ostream& err) {
  if (asksForHelp(args)) {
    out << USAGE << HELP;
    return 0;
  }
  if (args.empty() || (args[0] != "show" && args[0] != "verify")) {
    err << "mirelux save: say show or verify\n" << USAGE;
    return 2;
  }
  int exitCode = 0;
  const auto found = dataDirArgument(args, defaultDir, "mirelux save", USAGE, err, exitCode);
  if (!found) return exitCode;
  const std::filesystem::path& dir = *found;

  FileStorage storage(dir);
  StreamConsole console(err, err);  // the game's lines too: stdout holds the verdict
  // Read only: inspect tells what the game's reader would do and moves nothing.
  StateFile file = openGameStateFile(storage, settings.stateKey, settings.stateSecret, console);
  std::optional<GameState> state;
  const StateFile::Loaded seen = file.inspect(gameStateReader(state));
  for (const auto& f : seen.failures) err << storage.describe(f.file) << ": " << f.reason << "\n";

  if (args[0] == "verify") return printVerdict(seen, storage, file, out);

  // show: what the game would open, the main file or else its backup.
  if (seen.secretMismatch) {
    printVerdict(seen, storage, file, err);
    return 2;
  }
  if (!seen.found || !state) return 1;
  if (seen.from != file.fileName()) err << "showing the backup " << storage.describe(seen.from) << "\n";
  out << gameStateToJson(*state).dump(2) << "\n";
  return 0;
}

int saveCommand(const std::vector<std::string>& args) {
  return runSaveCommand(args, settingsFromEnvironment(), defaultDataDir(), std::cout, std::cerr);
}

}  // namespace mirelux
