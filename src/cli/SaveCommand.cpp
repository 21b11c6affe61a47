#include "cli/SaveCommand.h"

#include <iostream>
#include <variant>

#include "base/Console.h"
#include "core/FileStorage.h"
#include "core/GameStateJson.h"
#include "core/JsonShape.h"
#include "core/StateFileHook.h"
#include "cli/AppSettings.h"

namespace mirelux {

using nlohmann::json;

namespace {

constexpr const char* USAGE = "usage: mirelux save show|verify [--data-dir DIR]\n";

// Diagnostics of the state file go to the command's error stream.
class StreamConsole : public Console {
 public:
  explicit StreamConsole(std::ostream& err) : err_(err) {}
  void line(std::string_view text) override { err_ << text << "\n"; }
  void diag(std::string_view text) override { err_ << text << "\n"; }

 private:
  std::ostream& err_;
};

// The game's own reading of the decoded values: the reason when it cannot use them.
std::optional<std::string> usable(const json& values) {
  try {
    gameStateFromJson(values);
    return std::nullopt;
  } catch (const JsonShapeError& e) {
    return std::string(e.what());
  }
}

}  // namespace

int runSaveCommand(const std::vector<std::string>& args, const Settings& settings,
                   const std::filesystem::path& defaultDir, std::ostream& out, std::ostream& err) {
  if (args.empty() || (args[0] != "show" && args[0] != "verify")) {
    err << "mirelux save: say show or verify\n" << USAGE;
    return 2;
  }
  std::filesystem::path dir = defaultDir;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--data-dir" && i + 1 < args.size()) {
      dir = args[++i];
    } else {
      err << "mirelux save: unexpected argument \"" << args[i] << "\"\n" << USAGE;
      return 2;
    }
  }
  if (!std::filesystem::is_directory(dir)) {
    err << "mirelux save: " << dir.string() << ": no such data directory\n";
    return 1;
  }

  FileStorage storage(dir);
  StreamConsole console(err);
  // Read only: nothing is moved aside or written here, so the hook's error reports are
  // not needed; failures are printed below with the file they concern.
  StateFile file = openGameStateFile(storage, settings.stateKey, settings.stateSecret, console);
  const auto main = file.read(file.fileName(), usable);

  if (args[0] == "verify") {
    if (std::holds_alternative<json>(main)) {
      out << storage.describe(file.fileName()) << ": good\n";
      return 0;
    }
    err << storage.describe(file.fileName()) << ": " << std::get<StateFile::Failure>(main).reason << "\n";
    return 1;
  }

  // show: what the game would open, the main file or else its backup.
  auto got = main;
  if (auto* failed = std::get_if<StateFile::Failure>(&main)) {
    err << storage.describe(file.fileName()) << ": " << failed->reason << "\n";
    got = file.read(file.backupName(), usable);
    if (auto* backupFailed = std::get_if<StateFile::Failure>(&got)) {
      err << storage.describe(file.backupName()) << ": " << backupFailed->reason << "\n";
      return 1;
    }
    err << "showing the backup " << storage.describe(file.backupName()) << "\n";
  }
  out << gameStateToJson(gameStateFromJson(std::get<json>(got))).dump(2) << "\n";
  return 0;
}

int saveCommand(const std::vector<std::string>& args) {
  return runSaveCommand(args, settingsFromEnvironment(), defaultDataDir(), std::cout, std::cerr);
}

}  // namespace mirelux
