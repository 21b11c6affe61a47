/*
 * Keeps names and contents apart: a name maps to an index into files_, so linked names share one
 * content and a rename moves no bytes. Changing calls ask step() first, so a cut during a write
 * leaves the bytes already stored. bind() and unbind() alter names_ at once and log the change,
 * which flushDirectory() later replays into durableNames_. afterKill() and afterPowerCut() build a
 * separate disk from this state, with power and a step count of zero.
 */
#include "support/PowerCutFileSystem.h"

namespace mirelux::test {

namespace {
const std::string POWER_LOST = "the power is gone";
}

// The check comes before the count: after cutAfter(3) three steps succeed, and the fourth returns
// false with steps_ still 3.
bool PowerCutFileSystem::step() {
  if (powerLost()) return false;
  ++steps_;
  return true;
}

bool PowerCutFileSystem::isFile(const Path& path) const { return names_.count(path) != 0; }

std::optional<std::string> PowerCutFileSystem::read(const Path& path) const {
  auto it = names_.find(path);
  if (it == names_.end()) return std::nullopt;
  return files_[it->second].content;
}

std::optional<std::uint64_t> PowerCutFileSystem::fileSize(const Path& path) const {
  auto bytes = read(path);
  if (!bytes) return std::nullopt;
  return bytes->size();
}

std::vector<std::string> PowerCutFileSystem::list(const Path& dir) const {
  std::vector<std::string> out;
  for (const auto& [name, file] : names_)
    if (name.parent_path() == dir) out.push_back(name.filename().string());
  return out;
}

void PowerCutFileSystem::bind(const Path& name, std::size_t file) {
  names_[name] = file;
  changes_.push_back({NameChange::Bind, name, file});
}

void PowerCutFileSystem::unbind(const Path& name) {
  names_.erase(name);
  changes_.push_back({NameChange::Unbind, name, 0});
}

// An index stays valid because files_ only grows, even when the last name of a file is removed.
std::size_t PowerCutFileSystem::fileOf(const Path& path, bool create) {
  auto it = names_.find(path);
  if (it != names_.end()) return it->second;
  if (!create) return NEVER;
  files_.push_back({});
  bind(path, files_.size() - 1);
  return files_.size() - 1;
}

// Writing "ab" takes three steps, two bytes and the flush. A cut after two leaves "ab" in content
// while durable still holds what the previous flush left.
std::optional<std::string> PowerCutFileSystem::writeBytes(std::size_t file, std::string_view bytes) {
  for (char c : bytes) {
    if (!step()) return POWER_LOST;
    files_[file].content += c;
  }
  if (!step()) return POWER_LOST;
  files_[file].durable = files_[file].content;
  return std::nullopt;
}

std::optional<std::string> PowerCutFileSystem::writeFlushed(const Path& path, std::string_view bytes) {
  if (!names_.count(path) && !step()) return POWER_LOST;  // creating the name
  const std::size_t file = fileOf(path, true);
  files_[file].content.clear();
  return writeBytes(file, bytes);
}

std::optional<std::string> PowerCutFileSystem::appendFlushed(const Path& path, std::string_view bytes) {
  if (!names_.count(path) && !step()) return POWER_LOST;
  return writeBytes(fileOf(path, true), bytes);
}

std::optional<std::string> PowerCutFileSystem::rename(const Path& from, const Path& to) {
  auto it = names_.find(from);
  if (it == names_.end()) return "no such file " + from.string();
  if (!step()) return POWER_LOST;
  // The index is copied first because unbind() erases the entry that `it` points to.
  const std::size_t file = it->second;
  unbind(from);
  bind(to, file);
  return std::nullopt;
}

std::optional<std::string> PowerCutFileSystem::link(const Path& from, const Path& to) {
  auto it = names_.find(from);
  if (it == names_.end()) return "no such file " + from.string();
  if (names_.count(to)) return "file exists: " + to.string();
  if (!step()) return POWER_LOST;
  bind(to, it->second);
  return std::nullopt;
}

std::optional<std::string> PowerCutFileSystem::remove(const Path& path) {
  if (!names_.count(path)) return "no such file " + path.string();
  if (!step()) return POWER_LOST;
  unbind(path);
  return std::nullopt;
}

std::optional<std::string> PowerCutFileSystem::flushDirectory(const Path& dir) {
  if (!step()) return POWER_LOST;
  std::vector<NameChange> others;
  // Replay follows the order of the calls, so a name bound and then unbound ends up absent.
  // Changes in other directories stay pending, so a rename across directories needs both flushed.
  for (const auto& c : changes_) {
    if (c.name.parent_path() != dir) {
      others.push_back(c);
    } else if (c.kind == NameChange::Bind) {
      durableNames_[c.name] = c.file;
    } else {
      durableNames_.erase(c.name);
    }
  }
  changes_ = std::move(others);
  return std::nullopt;
}

PowerCutFileSystem PowerCutFileSystem::afterKill() const {
  PowerCutFileSystem back;
  back.files_ = files_;
  for (auto& f : back.files_) f.durable = f.content;
  back.names_ = names_;
  back.durableNames_ = names_;
  return back;
}

PowerCutFileSystem PowerCutFileSystem::afterPowerCut(std::size_t keptNameChanges) const {
  PowerCutFileSystem back;
  back.files_ = files_;
  for (auto& f : back.files_) f.content = f.durable;
  back.names_ = durableNames_;
  // A kept name can come back with an empty file: if "ab" is written to a new path and cut after
  // two steps, k = 1 gives the name without bytes and k = 0 gives no name.
  for (std::size_t k = 0; k < keptNameChanges && k < changes_.size(); ++k) {
    const auto& c = changes_[k];
    if (c.kind == NameChange::Bind) {
      back.names_[c.name] = c.file;
    } else {
      back.names_.erase(c.name);
    }
  }
  // The surviving names become the durable baseline, so a second cut starts from them.
  back.durableNames_ = back.names_;
  return back;
}

}  // namespace mirelux::test
