/*
 * Lays a map in memory over a base storage that this code only reads. Lookups go to top_ first,
 * then to the removed_ marks, then to base_, so a mark hides a base file without touching it.
 */
#include "core/OverlayStorage.h"

namespace mirelux {

bool OverlayStorage::exists(const std::string& name) const {
  return top_.exists(name) || (!removed_.count(name) && base_.exists(name));
}

std::optional<std::string> OverlayStorage::read(const std::string& name) const {
  if (top_.exists(name)) return top_.read(name);
  if (removed_.count(name)) return std::nullopt;
  return base_.read(name);
}

std::optional<std::string> OverlayStorage::writeAtomic(const std::string& name, const std::string& bytes) {
  removed_.erase(name);
  return top_.writeAtomic(name, bytes);
}

std::optional<std::string> OverlayStorage::append(const std::string& name, const std::string& bytes) {
  // The whole text moves into memory: a base file "ab" with "c" appended becomes "abc" in top_.
  return writeAtomic(name, read(name).value_or(std::string()) + bytes);
}

bool OverlayStorage::rename(const std::string& from, const std::string& to) {
  auto bytes = read(from);
  if (!bytes) return false;
  writeAtomic(to, *bytes);
  return remove(from);
}

bool OverlayStorage::remove(const std::string& name) {
  const bool had = exists(name);
  top_.remove(name);
  // Without the mark, the next read would find the base file again.
  if (base_.exists(name)) removed_.insert(name);
  return had;
}

std::vector<std::string> OverlayStorage::list() const {
  // The set sorts the names and gives a name held in both layers once.
  std::set<std::string> names;
  for (const auto& n : base_.list())
    if (!removed_.count(n)) names.insert(n);
  for (const auto& n : top_.list()) names.insert(n);
  return {names.begin(), names.end()};
}

}  // namespace mirelux
