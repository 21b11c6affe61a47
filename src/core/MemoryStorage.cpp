/*
 * Implements the storage calls on a map from file name to bytes. The two write calls test
 * failWrites before they change anything, so a simulated failure leaves both the content and the
 * counters as they were.
 */
#include "core/MemoryStorage.h"

namespace mirelux {

std::optional<std::string> MemoryStorage::read(const std::string& name) const {
  auto it = files.find(name);
  if (it == files.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> MemoryStorage::writeAtomic(const std::string& name, const std::string& bytes) {
  if (failWrites) return std::string("no space left on device");
  ++writes;
  files[name] = bytes;
  return std::nullopt;
}

std::optional<std::string> MemoryStorage::append(const std::string& name, const std::string& bytes) {
  if (failWrites) return std::string("no space left on device");
  ++appends;
  // The index operator creates an empty entry for an unknown name, so appending to a missing file
  // creates it.
  files[name] += bytes;
  return std::nullopt;
}

bool MemoryStorage::rename(const std::string& from, const std::string& to) {
  auto it = files.find(from);
  if (it == files.end()) return false;
  // Content already held under `to` is replaced. Adding a map entry leaves `it` valid.
  files[to] = it->second;
  files.erase(from);
  return true;
}

std::vector<std::string> MemoryStorage::list() const {
  // The names come out sorted, since the map is ordered by key.
  std::vector<std::string> names;
  for (const auto& [k, v] : files) names.push_back(k);
  return names;
}

}  // namespace mirelux
