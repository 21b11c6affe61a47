#include "cli/SyncCommand.h"

#include <iostream>

#include "base/Console.h"
#include "base/ScaledClock.h"
#include "cli/AppSettings.h"
#include "core/DeadLetters.h"
#include "core/FileStorage.h"
#include "core/OverlayStorage.h"
#include "core/Registry.h"
#include "core/SyncLogFile.h"
#include "core/UploadBackoff.h"

namespace mirelux {

namespace {

constexpr const char* USAGE = "usage: mirelux sync status [--data-dir DIR]\n";

class ErrConsole : public Console {
 public:
  explicit ErrConsole(std::ostream& err) : err_(err) {}
  void line(std::string_view text) override { err_ << text << "\n"; }
  void diag(std::string_view text) override { err_ << text << "\n"; }

 private:
  std::ostream& err_;
};

std::string describe(const EventRecord& r) {
  const auto& f = r.fields;
  return f.value("name", std::string("?")) + " at " + (f.contains("synctime") ? f["synctime"].dump() : "?");
}

}  // namespace

int runSyncCommand(const std::vector<std::string>& args, const std::filesystem::path& defaultDir, std::ostream& out,
                   std::ostream& err) {
  if (args.empty() || args[0] != "status") {
    err << "mirelux sync: say status\n" << USAGE;
    return 2;
  }
  std::filesystem::path dir = defaultDir;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--data-dir" && i + 1 < args.size()) {
      dir = args[++i];
    } else {
      err << "mirelux sync: unexpected argument \"" << args[i] << "\"\n" << USAGE;
      return 2;
    }
  }
  if (!std::filesystem::is_directory(dir)) {
    err << "mirelux sync: " << dir.string() << ": no such data directory\n";
    return 1;
  }
  FileStorage files(dir);
  OverlayStorage untouched(files);  // the reader may tidy a damaged log: in memory only
  ScaledClock clock;
  ErrConsole console(err);
  Services services;
  services.clock = &clock;
  services.storage = &untouched;
  services.console = &console;
  Registry registry(std::move(services));
  const std::deque<EventRecord> log = SyncLogFile(registry).load();

  out << "queued: " << log.size() << " record(s)";
  if (!log.empty()) out << ", oldest " << describe(log.front()) << ", newest " << describe(log.back());
  out << "\n";
  out << "refused for good and kept in " << files.describe(DeadLetters::FILE) << ": " << DeadLetters::count(files)
      << " record(s)\n";
  out << "next try: at the running game's next 2-second tick; after a failure that may pass, "
      << UploadBackoff::FIRST_WAIT << " s doubling with each failure up to " << UploadBackoff::MAX_WAIT << " s\n";
  return 0;
}

int syncCommand(const std::vector<std::string>& args) {
  return runSyncCommand(args, defaultDataDir(), std::cout, std::cerr);
}

}  // namespace mirelux
