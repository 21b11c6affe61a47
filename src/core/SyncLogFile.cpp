#include "core/SyncLogFile.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <string_view>
#include <vector>

#include "base/Clock.h"
#include "base/Console.h"
#include "core/FateText.h"
#include "core/KeyValueFile.h"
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

// The position in "sync<N>", or nothing for any other key.
std::optional<std::uint64_t> syncPosition(const std::string& key) {
  constexpr std::string_view prefix = "sync";
  if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  std::uint64_t n = 0;
  const char* first = key.data() + prefix.size();
  const char* last = key.data() + key.size();
  auto [ptr, ec] = std::from_chars(first, last, n);
  if (ec != std::errc() || ptr != last || n == 0) return std::nullopt;
  return n;
}

constexpr std::size_t MIN_JOURNAL_BEFORE_REWRITE = 64 * 1024;

}  // namespace

std::string SyncLogFile::fateText(const Fate& fate) { return mirelux::fateText(fate); }


SyncLogFile::SyncLogFile(Registry& registry) : reg_(registry) {}

std::string SyncLogFile::journalHeader() const {
  return text(json{{"journal", 1}, {"size", fileSize_}, {"sum", fileSum_ ? hex(*fileSum_) : ""}}) + "\n";
}

// The map {"sync1": record, "sync2": record, ...} put together from the records' texts,
// so that writing a long log costs a copy of its bytes. A record that shares the live
// timeline gets the timeline as it stands now; one timeline shared by several records is
// encoded once.
std::string SyncLogFile::sideFileText(const std::deque<EventRecord>& log) const {
  std::map<const Fate*, std::string> fateTexts;
  std::size_t size = 3;
  for (std::size_t k = 0; k < log.size(); ++k) {
    size += texts_[k].size() + 16;
    if (const Fate* fate = log[k].fate.get()) {
      auto [it, fresh] = fateTexts.try_emplace(fate);
      if (fresh) it->second = fateText(*fate);
      size += it->second.size() + 8;
    }
  }
  std::string out;
  out.reserve(size);
  out += '{';
  for (std::size_t k = 0; k < log.size(); ++k) {
    if (k != 0) out += ',';
    out += "\"sync";
    out += std::to_string(k + 1);
    out += "\":";
    const std::string& fields = texts_[k];
    if (const Fate* fate = log[k].fate.get()) {
      out.append(fields, 0, fields.size() - 1);
      out += fields.size() > 2 ? ",\"fate\":" : "\"fate\":";
      out += fateTexts.at(fate);
      out += '}';
    } else {
      out += fields;
    }
  }
  out += "}\n";
  return out;
}

void SyncLogFile::writeWhole(const std::deque<EventRecord>& log) {
  pending_.clear();  // the whole log goes out now
  const std::string content = sideFileText(log);
  Storage& storage = reg_.storage();
  if (auto why = storage.writeAtomic(FILE, content)) {
    // The old side file and its journal still hold the log as it was before.
    reg_.console().line(std::string("the event log was not written: ") + FILE + ": " + *why);
    return;
  }
  fileSum_ = checksum(content);
  fileSize_ = static_cast<std::int64_t>(content.size());
  fileKnown_ = true;
  const std::string header = journalHeader();
  journalReady_ = !storage.writeAtomic(JOURNAL, header).has_value();
  journalBytes_ = header.size();
}

void SyncLogFile::appended(const std::deque<EventRecord>& log) {
  const EventRecord& r = log.back();
  texts_.push_back(text(r.fields));
  const std::string& fields = texts_.back();
  std::string line = "{\"add\":";
  if (r.fate) {
    line.append(fields, 0, fields.size() - 1);
    line += fields.size() > 2 ? ",\"fate\":" : "\"fate\":";
    line += fateText(*r.fate);
    line += '}';
  } else {
    line += fields;
  }
  line += "}\n";
  journal(std::move(line), log);
}

void SyncLogFile::removedFirst(const std::deque<EventRecord>& log) {
  if (!texts_.empty()) texts_.pop_front();
  journal("{\"drop\":1}\n", log);
}

void SyncLogFile::hold() { ++holds_; }

void SyncLogFile::release(const std::deque<EventRecord>& log) {
  if (holds_ == 0) return;
  if (--holds_ == 0 && !pending_.empty()) flush(log);
}

void SyncLogFile::journal(std::string lines, const std::deque<EventRecord>& log) {
  pending_ += lines;
  if (holds_ == 0) flush(log);
}

void SyncLogFile::flush(const std::deque<EventRecord>& log) {
  Storage& storage = reg_.storage();
  std::string lines;
  lines.swap(pending_);
  if (journalReady_) {
    if (!storage.append(JOURNAL, lines)) {
      journalBytes_ += lines.size();
      if (journalBytes_ > std::max<std::size_t>(MIN_JOURNAL_BEFORE_REWRITE, static_cast<std::size_t>(fileSize_ + 1)))
        writeWhole(log);
      return;
    }
    // A failed append may have left part of a line: start over from the whole log.
    journalReady_ = false;
  } else if (fileKnown_) {
    // A new journal that continues the side file as it is on disk.
    const std::string header = journalHeader();
    if (!storage.writeAtomic(JOURNAL, header + lines)) {
      journalReady_ = true;
      journalBytes_ = header.size() + lines.size();
      return;
    }
  }
  writeWhole(log);
}

std::deque<EventRecord> SyncLogFile::load() {
  Storage& storage = reg_.storage();
  Console& console = reg_.console();
  std::deque<EventRecord> log;
  texts_.clear();
  pending_.clear();
  journalReady_ = false;
  fileKnown_ = false;
  fileSum_.reset();
  fileSize_ = -1;
  bool rewrite = false;
  bool fileUsable = true;

  if (storage.exists(FILE)) {
    const std::optional<std::string> bytes = storage.read(FILE);
    std::string error;
    auto map = readKeyValueFile(storage, FILE, &error);
    if (!map) {
      auto kept = moveAside(storage, FILE, reg_.clock().now());
      console.line(error + "; its records are lost" + (kept ? ", the file is kept as " + *kept : ""));
      fileUsable = false;
      rewrite = true;
    } else {
      fileSum_ = checksum(*bytes);
      fileSize_ = static_cast<std::int64_t>(bytes->size());
      fileKnown_ = true;
      // In the order of the keys' numbers (sync2 before sync10), whatever order the map
      // gives its entries in.
      std::vector<std::pair<std::uint64_t, const json*>> records;
      bool skipped = false;
      for (const auto& [key, value] : map->items()) {
        auto position = syncPosition(key);
        if (!position) {
          console.line(std::string(FILE) + ": key \"" + key + "\" is not a record key; skipped");
          skipped = true;
        } else if (!value.is_object()) {
          console.line(std::string(FILE) + ": " + key + " is not a record (a " + value.type_name() + "); skipped");
          skipped = true;
        } else {
          records.emplace_back(*position, &value);
        }
      }
      std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      for (const auto& [position, value] : records) {
        EventRecord r;
        r.fields = *value;  // a place_food or change_food record keeps the timeline it was written with
        log.push_back(std::move(r));
      }
      if (skipped) {
        if (auto kept = moveAside(storage, FILE, reg_.clock().now()))
          console.line(std::string(FILE) + " is kept as " + *kept);
        rewrite = true;
      }
    }
  }

  if (storage.exists(JOURNAL)) {
    rewrite = true;
    const std::string bytes = storage.read(JOURNAL).value_or(std::string());
    std::size_t at = bytes.find('\n');
    const json header = json::parse(bytes.substr(0, at), nullptr, false);
    bool continuesFile = false;
    if (fileUsable && header.is_object()) {
      const json& size = header.contains("size") ? header["size"] : json();
      const json& sum = header.contains("sum") ? header["sum"] : json();
      continuesFile = header.contains("journal") && header["journal"] == 1 && size.is_number_integer() &&
                      size.get<std::int64_t>() == fileSize_ && sum.is_string() &&
                      sum.get<std::string>() == (fileSum_ ? hex(*fileSum_) : "");
    }
    if (!fileUsable)
      if (auto kept = moveAside(storage, JOURNAL, reg_.clock().now()))
        console.line(std::string(JOURNAL) + " continues a damaged side file; it is kept as " + *kept);
    // A journal that does not continue this side file was left over from before the
    // side file was last written, and the side file already holds its changes.
    if (continuesFile) {
      bool damaged = false;
      while (at != std::string::npos && at + 1 < bytes.size()) {
        const std::size_t next = bytes.find('\n', at + 1);
        const std::string line = bytes.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
        at = next;
        const json change = json::parse(line, nullptr, false);
        if (change.is_object() && change.contains("add") && change["add"].is_object()) {
          EventRecord r;
          r.fields = change["add"];
          log.push_back(std::move(r));
        } else if (change.is_object() && change.contains("drop")) {
          if (!log.empty()) log.pop_front();
        } else {
          // The last line may be cut short by a crash; anything else is damage.
          if (next != std::string::npos) damaged = true;
          console.line(std::string(JOURNAL) + (damaged ? ": a damaged line; the changes after it are lost"
                                                       : ": the last change was cut short and is ignored"));
          break;
        }
      }
      if (damaged)
        if (auto kept = moveAside(storage, JOURNAL, reg_.clock().now()))
          console.line(std::string(JOURNAL) + " is kept as " + *kept);
    }
  }

  for (const auto& r : log) texts_.push_back(text(r.fields));
  if (rewrite) writeWhole(log);
  return log;
}

}  // namespace mirelux
