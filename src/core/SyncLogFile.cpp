#include "core/SyncLogFile.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <set>
#include <string_view>
#include <vector>

#include "base/Clock.h"
#include "base/Console.h"
#include "core/BoundedJson.h"
#include "core/DataManager.h"
#include "core/FateJson.h"
#include "core/MoveAside.h"
#include "core/Registry.h"

namespace mirelux {

using nlohmann::json;

namespace {

// FNV-1a: enough to tell one side file from another, not a guard against tampering.
std::uint64_t checksum(std::string_view bytes) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

std::string hex(std::uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

std::string text(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

// The position in "<prefix><N>" ("sync3", "owner3"), or nothing for any other key.
std::optional<std::uint64_t> keyPosition(const std::string& key, std::string_view prefix) {
  if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  std::uint64_t n = 0;
  const char* first = key.data() + prefix.size();
  const char* last = key.data() + key.size();
  auto [ptr, ec] = std::from_chars(first, last, n);
  if (ec != std::errc() || ptr != last || n == 0) return std::nullopt;
  return n;
}

// The place of the record a "drop" line takes off the log: "at" when it names one (a
// record posted past the held records of another player), else the first.
std::optional<std::size_t> dropPosition(const json& change) {
  const auto at = change.find("at");
  if (at == change.end()) return 0;
  if (!at->is_number_unsigned()) return std::nullopt;
  return at->get<std::size_t>();
}

constexpr std::size_t MIN_JOURNAL_BEFORE_REWRITE = 64 * 1024;

// What the journal's lines came to.
struct JournalTally {
  std::size_t added = 0;
  std::size_t damaged = 0;
  bool cutShort = false;  // the last line, without its line end: a crash in the middle of an append
};

}  // namespace

std::string SyncLogFile::fateText(const Fate& fate) { return text(fateToJson(fate)); }

SyncLogFile::SyncLogFile(Registry& registry) : reg_(registry) {}

std::string SyncLogFile::journalHeader() const {
  return text(json{{"journal", 1}, {"size", fileSize_}, {"sum", fileSum_ ? hex(*fileSum_) : ""}}) + "\n";
}

// The map {"sync1": record, "sync2": record, ...}. A record that shares the live
// timeline gets the timeline as it stands now; one timeline shared by several records is
// turned into JSON once.
std::string SyncLogFile::sideFileText(const std::deque<EventRecord>& log) const {
  std::map<const Fate*, json> fates;
  json map = json::object();
  for (std::size_t k = 0; k < log.size(); ++k) {
    json record = log[k].fields;
    if (const Fate* fate = log[k].fate.get()) {
      auto [it, fresh] = fates.try_emplace(fate);
      if (fresh) it->second = fateToJson(*fate);
      record["fate"] = it->second;
    }
    map["sync" + std::to_string(k + 1)] = std::move(record);
    if (!log[k].owner.empty()) map["owner" + std::to_string(k + 1)] = log[k].owner;
  }
  return text(map) + "\n";
}

bool SyncLogFile::writeWhole(const std::deque<EventRecord>& log) {
  pending_.clear();  // the whole log goes out now
  const std::string content = sideFileText(log);
  Storage& storage = reg_.storage();
  if (auto why = storage.writeAtomic(FILE, content)) {
    // The old side file and its journal still hold the log as it was before; the rest
    // stays in memory and goes out whole at the next change.
    if (!behind_) reg_.bridge.showToast(DataManager::SAVE_FAILED_NOTICE);  // once, not at every retry
    behind_ = true;
    reg_.console().line(std::string("the event log was not written: ") + FILE + ": " + *why +
                        "; it is kept and written again at the next change");
    return false;
  }
  behind_ = false;
  fileSum_ = checksum(content);
  fileSize_ = static_cast<std::int64_t>(content.size());
  fileKnown_ = true;
  const std::string header = journalHeader();
  journalReady_ = !storage.writeAtomic(JOURNAL, header).has_value();
  journalBytes_ = header.size();
  return true;
}

void SyncLogFile::retry(const std::deque<EventRecord>& log) {
  if (behind_ && holds_ == 0) flush(log);
}

void SyncLogFile::appended(const std::deque<EventRecord>& log) {
  json line{{"add", log.back().toJson()}};
  if (!log.back().owner.empty()) line["owner"] = log.back().owner;
  journal(text(line) + "\n", log);
}

void SyncLogFile::removedFirst(const std::deque<EventRecord>& log) { removedAt(log, 0); }

// The first record is {"drop": 1}, as logs have always said; another one names its place.
void SyncLogFile::removedAt(const std::deque<EventRecord>& log, std::size_t index) {
  json line{{"drop", 1}};
  if (index > 0) line["at"] = index;
  journal(text(line) + "\n", log);
}

void SyncLogFile::hold() { ++holds_; }

void SyncLogFile::release(const std::deque<EventRecord>& log) {
  if (holds_ == 0) return;
  if (--holds_ == 0 && (!pending_.empty() || behind_)) flush(log);
}

void SyncLogFile::journal(const std::string& lines, const std::deque<EventRecord>& log) {
  pending_ += lines;
  if (holds_ == 0) flush(log);
}

void SyncLogFile::flush(const std::deque<EventRecord>& log) {
  std::string lines;
  lines.swap(pending_);
  if (!behind_ && flushToJournal(lines)) {
    if (journalBytes_ > std::max<std::size_t>(MIN_JOURNAL_BEFORE_REWRITE, static_cast<std::size_t>(fileSize_ + 1)))
      writeWhole(log);
    return;
  }
  writeWhole(log);
}

// The lines at the end of the journal, or a new journal continuing the side file on
// disk. False when that could not be done: then only the whole log is sure.
bool SyncLogFile::flushToJournal(const std::string& lines) {
  Storage& storage = reg_.storage();
  if (journalReady_) {
    if (!storage.append(JOURNAL, lines)) {
      journalBytes_ += lines.size();
      return true;
    }
    journalReady_ = false;  // a failed append may have left part of a line
    return false;
  }
  if (!fileKnown_) return false;
  const std::string header = journalHeader();
  if (storage.writeAtomic(JOURNAL, header + lines)) return false;
  journalReady_ = true;
  journalBytes_ = header.size() + lines.size();
  return true;
}

void SyncLogFile::keepAside(const char* file, const std::string& why) {
  Storage& storage = reg_.storage();
  std::string message = std::string(file) + ": " + why;
  if (auto kept = moveAside(storage, file, reg_.clock().now())) message += "; the file is kept as " + *kept;
  reg_.console().diag(message);
}

// ---------------------------------------------------------------- reading back

std::deque<EventRecord> SyncLogFile::load() {
  forget();
  std::deque<EventRecord> log;
  const SideFile side = readSideFile(log);
  const bool hadJournal = reg_.storage().exists(JOURNAL);
  readJournal(log, side);
  if (side == SideFile::ReadWithSkips || side == SideFile::Damaged || hadJournal) writeWhole(log);
  return log;
}

void SyncLogFile::forget() {
  pending_.clear();
  journalReady_ = false;
  behind_ = false;
  fileKnown_ = false;
  fileSum_.reset();
  fileSize_ = -1;
}

// The side file's records, in the order of their keys' numbers (sync2 before sync10)
// whatever order the map gives its entries in.
SyncLogFile::SideFile SyncLogFile::readSideFile(std::deque<EventRecord>& log) {
  Storage& storage = reg_.storage();
  Console& console = reg_.console();
  if (!storage.exists(FILE)) return SideFile::Missing;
  if (auto size = storage.size(FILE); size && *size > LARGE_FILE_LIMITS.maxBytes) {
    keepAside(FILE, "larger than " + std::to_string(LARGE_FILE_LIMITS.maxBytes) + " bytes; its records are not read");
    return SideFile::Damaged;
  }
  const std::optional<std::string> bytes = storage.read(FILE);
  if (!bytes) {
    console.diag(std::string(FILE) + ": cannot be read; the log starts without its records");
    return SideFile::Damaged;
  }
  std::string why;
  auto map = parseBoundedJson(*bytes, LARGE_FILE_LIMITS, &why);
  if (map && !map->is_object()) why = std::string("not a key/value map (the file holds a ") + map->type_name() + ")";
  if (!map || !map->is_object()) {
    keepAside(FILE, why + "; its records are not read");
    return SideFile::Damaged;
  }
  fileSum_ = checksum(*bytes);
  fileSize_ = static_cast<std::int64_t>(bytes->size());
  fileKnown_ = true;

  std::vector<std::pair<std::uint64_t, json*>> records;
  std::map<std::uint64_t, std::string> owners;  // by position; a log written before records named their player has none
  bool skipped = false;
  for (auto& [key, value] : map->items()) {
    auto position = keyPosition(key, "sync");
    if (auto owned = keyPosition(key, "owner");
        owned && value.is_string() && !value.get_ref<const std::string&>().empty()) {
      owners[*owned] = value.get<std::string>();
    } else if (!position) {
      console.diag(std::string(FILE) + ": key \"" + key + "\" is not a record key; skipped");
      skipped = true;
    } else if (!value.is_object()) {
      console.diag(std::string(FILE) + ": " + key + " is not a record (a " + value.type_name() + "); skipped");
      skipped = true;
    } else {
      records.emplace_back(*position, &value);
    }
  }
  std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [position, value] : records) {
    EventRecord r;
    r.fields = std::move(*value);  // a place_food or change_food record keeps the timeline it was written with
    if (auto owner = owners.find(position); owner != owners.end()) r.owner = std::move(owner->second);
    log.push_back(std::move(r));
  }
  if (!skipped) return SideFile::Read;
  keepAside(FILE, std::to_string(log.size()) + " records read, the rest skipped");
  return SideFile::ReadWithSkips;
}

bool SyncLogFile::continuesSideFile(const json& header) const {
  const auto size = header.find("size");
  const auto sum = header.find("sum");
  return size != header.end() && size->is_number_integer() && size->get<std::int64_t>() == fileSize_ &&
         sum != header.end() && sum->is_string() && sum->get<std::string>() == (fileSum_ ? hex(*fileSum_) : "");
}

// The journal's changes on top of the side file's records. A journal that does not
// continue the side file was left over from before the side file was last written, and
// the side file already holds its changes. When the journal cannot say which side file
// it continues (a damaged first line, or a side file that is damaged itself), only the
// records it adds are taken, and none that the side file already has: a record the
// server took may be sent again, but none is lost.
void SyncLogFile::readJournal(std::deque<EventRecord>& log, SideFile side) {
  Storage& storage = reg_.storage();
  Console& console = reg_.console();
  if (!storage.exists(JOURNAL)) return;
  if (auto size = storage.size(JOURNAL); size && *size > LARGE_FILE_LIMITS.maxBytes) {
    keepAside(JOURNAL,
              "larger than " + std::to_string(LARGE_FILE_LIMITS.maxBytes) + " bytes; its changes are not read");
    return;
  }
  const std::string bytes = storage.read(JOURNAL).value_or(std::string());
  std::size_t at = bytes.find('\n');
  const auto header = parseBoundedJson(std::string_view(bytes).substr(0, at), SMALL_FILE_LIMITS, nullptr);
  const bool headerGood = header && header->is_object() && header->value("journal", json()) == json(1);
  const bool fileRead = side == SideFile::Read || side == SideFile::ReadWithSkips;
  if (headerGood && fileRead && !continuesSideFile(*header)) return;
  const bool addsOnly = !headerGood || !fileRead;

  std::set<std::string> fromFile;
  if (addsOnly)
    for (const auto& r : log) fromFile.insert(text(r.fields));
  JournalTally tally;
  while (at != std::string::npos && at + 1 < bytes.size()) {
    const std::size_t next = bytes.find('\n', at + 1);
    const std::string_view line =
        std::string_view(bytes).substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
    at = next;
    auto change = parseBoundedJson(line, LARGE_FILE_LIMITS, nullptr);
    const bool add = change && change->is_object() && change->contains("add") && (*change)["add"].is_object() &&
                     change->value("owner", json("")).is_string();
    const auto dropAt =
        change && change->is_object() && change->contains("drop") ? dropPosition(*change) : std::nullopt;
    if (add) {
      if (addsOnly && fromFile.count(text((*change)["add"]))) continue;
      EventRecord r;
      r.fields = std::move((*change)["add"]);
      r.owner = change->value("owner", std::string());
      log.push_back(std::move(r));
      ++tally.added;
    } else if (dropAt) {
      if (!addsOnly && *dropAt < log.size()) log.erase(log.begin() + static_cast<std::ptrdiff_t>(*dropAt));
    } else if (next == std::string::npos) {
      tally.cutShort = true;
    } else {
      ++tally.damaged;
    }
  }

  if (tally.cutShort) console.diag(std::string(JOURNAL) + ": the last change was cut short and is ignored");
  if (!headerGood) {
    keepAside(JOURNAL, "its first line is damaged; " + std::to_string(tally.added) +
                           " records it adds are kept (one the server took already may be sent again), " +
                           std::to_string(log.size()) + " records in the log");
  } else if (tally.damaged > 0) {
    keepAside(JOURNAL, std::to_string(tally.damaged) +
                           " damaged lines skipped; the changes before and after them are kept, " +
                           std::to_string(log.size()) + " records in the log");
  } else if (!fileRead && tally.added > 0) {
    console.diag(std::string(JOURNAL) + ": continues a side file that could not be read; the " +
                 std::to_string(tally.added) + " records it adds are kept");
  }
}

}  // namespace mirelux
