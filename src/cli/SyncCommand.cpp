/*
 * Reports on the event queue from the data directory alone, without contacting a server or a
 * running game. The log is loaded by the game's own reader, through a registry given just a clock,
 * a storage and a console; that storage is an overlay, which keeps the reader's changes off the
 * disk. The report goes to one stream and diagnostics to the other.
 */
#include "cli/SyncCommand.h"

#include <iostream>

#include "base/Console.h"
#include "base/ScaledClock.h"
#include "cli/AppSettings.h"
#include "cli/CommandWords.h"
#include "cli/StreamConsole.h"
#include "core/DeadLetters.h"
#include "core/FileStorage.h"
#include "core/OverlayStorage.h"
#include "core/RecordOwners.h"
#include "core/Registry.h"
#include "core/SyncLogFile.h"
#include "core/UploadBackoff.h"

namespace mirelux {

namespace {

constexpr const char* USAGE = "usage: mirelux sync status [--data-dir DIR]\n";
constexpr const char* HELP =
    "  status   how many events wait for the upload (and for which player), how many the server refused for\n"
    "           good, and the next try\n"
    "  --data-dir DIR   the game's data directory (default: the game's own)\n"
    "Reads only: no file is moved or written.\n";

// A missing field shows as "?". The contains test is needed because operator[] on a const JSON
// object must not be given an absent key. dump() prints the time whatever its JSON type, a string
// with its quotes.
std::string describe(const EventRecord& r) {
  const auto& f = r.fields;
  return f.value("name", std::string("?")) + " at " + (f.contains("synctime") ? f["synctime"].dump() : "?");
}

}  // namespace

int runSyncCommand(const std::vector<std::string>& args, const std::filesystem::path& defaultDir, std::ostream& out,
                   std::ostream& err) {
  if (asksForHelp(args)) {
    out << USAGE << HELP;
    return 0;
  }
  if (args.empty() || args[0] != "status") {
    err << "mirelux sync: say status\n" << USAGE;
    return 2;
  }
  int exitCode = 0;
  // Without a directory, exitCode holds the result to return.
  const auto found = dataDirArgument(args, defaultDir, "mirelux sync", USAGE, err, exitCode);
  if (!found) return exitCode;
  const std::filesystem::path& dir = *found;
  FileStorage files(dir);
  OverlayStorage untouched(files);  // the reader may tidy a damaged log: in memory only
  ScaledClock clock;
  StreamConsole console(err, err);  // the game's lines too: stdout holds the report
  Services services;
  services.clock = &clock;
  services.storage = &untouched;
  services.console = &console;
  // The services are borrowed pointers to the locals above, which are declared first and so
  // outlive the registry.
  Registry registry(std::move(services));
  const std::deque<EventRecord> log = SyncLogFile(registry).load();

  out << "queued: " << log.size() << " record(s)";
  // front() and back() need a non-empty log; a single record is named as both oldest and newest.
  if (!log.empty()) out << ", oldest " << describe(log.front()) << ", newest " << describe(log.back());
  out << "\n";
  // Each player's records go out only under that player's session: those of a player
  // who is not logged in wait, in their order, until that player logs in on this device.
  for (const auto& [owner, count] : RecordOwners::countByOwner(log)) {
    if (owner.empty())
      out << "  naming no player (sent under whoever is logged in): ";
    else
      out << "  of player " << owner << " (held until that player is logged in): ";
    out << count << " record(s)\n";
  }
  out << "refused for good and kept in " << files.describe(DeadLetters::FILE) << ": " << DeadLetters::count(files)
      << " record(s)\n";
  // Describes the schedule from its constants; the wait a running game has reached is not known
  // here.
  out << "next try: at the running game's next 2-second tick; after a failure that may pass, "
      << UploadBackoff::FIRST_WAIT << " s doubling with each failure up to " << UploadBackoff::MAX_WAIT << " s\n";
  return 0;
}

int syncCommand(const std::vector<std::string>& args) {
  return runSyncCommand(args, defaultDataDir(), std::cout, std::cerr);
}

}  // namespace mirelux
