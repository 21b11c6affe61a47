#pragma once
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/EventRecord.h"

namespace mirelux {

class Registry;

// Keeps the event log on disk so that no event is lost when the game is killed: the side
// file "syncdata.txt" (the whole log, keyed sync1, sync2, ...) plus a journal of the
// changes since that file was written ("syncdata.journal": one line per record appended
// or accepted). A change costs one short append, not a rewrite of the whole log; the
// side file is rewritten when the game goes to the background and whenever the journal
// has grown as large as the side file.
//
// Each record's player (EventRecord::owner) is kept beside it: "owner<N>" next to
// "sync<N>" in the side file, "owner" next to "add" in a journal line; files written
// before records named their player read back with no player named.
//
// The journal's first line names the side file it continues (its size and checksum), so
// a journal left over from before a rewrite is recognised and ignored.
//
// A write that fails (a full disk) loses nothing: the log stays whole in memory, the
// files on disk stay as they were, and the next change (or retry) writes the whole log.
class SyncLogFile {
 public:
  static constexpr const char* FILE = "syncdata.txt";
  static constexpr const char* JOURNAL = "syncdata.journal";

  explicit SyncLogFile(Registry& registry);

  // Reads the log back: the side file's records in the order of their keys' numbers, then
  // the journal's changes. Damaged files are kept aside under a new name, with a
  // diagnostic naming them, and what could be read is written back.
  std::deque<EventRecord> load();

  // Each change of the log, called after the change with the log as it now is.
  void appended(const std::deque<EventRecord>& log);
  void removedFirst(const std::deque<EventRecord>& log);
  // The record that was at `index` (before the change) left the log.
  void removedAt(const std::deque<EventRecord>& log, std::size_t index);
  // Writes the whole log to the side file and starts a new journal. An empty log writes
  // an empty map. Gives false when the side file could not be written.
  bool writeWhole(const std::deque<EventRecord>& log);
  // Writes the whole log when an earlier write failed; nothing otherwise.
  void retry(const std::deque<EventRecord>& log);
  // Some of the log is only in memory: a write failed and has not been made good yet.
  bool behind() const { return behind_; }

  // Between hold and release (they nest) the changes go out in one append at the release.
  void hold();
  void release(const std::deque<EventRecord>& log);

  // The timeline as JSON text, the same as fateToJson gives.
  static std::string fateText(const Fate& fate);

 private:
  // What the side file gave at load.
  enum class SideFile { Missing, Read, ReadWithSkips, Damaged };

  void forget();
  SideFile readSideFile(std::deque<EventRecord>& log);
  void readJournal(std::deque<EventRecord>& log, SideFile side);
  bool continuesSideFile(const nlohmann::json& header) const;
  std::string sideFileText(const std::deque<EventRecord>& log) const;
  std::string journalHeader() const;
  void journal(const std::string& lines, const std::deque<EventRecord>& log);
  void flush(const std::deque<EventRecord>& log);
  bool flushToJournal(const std::string& lines);
  void keepAside(const char* file, const std::string& why);

  Registry& reg_;
  std::optional<std::uint64_t> fileSum_;  // checksum of the side file as on disk
  std::int64_t fileSize_ = -1;            // its size in bytes, -1 when there is none
  bool fileKnown_ = false;                // fileSum_/fileSize_ describe the file on disk
  bool journalReady_ = false;             // the journal on disk continues that file
  bool behind_ = false;                   // a write failed: the next flush writes the whole log
  std::size_t journalBytes_ = 0;
  int holds_ = 0;
  std::string pending_;  // journal lines held back
};

}  // namespace mirelux
