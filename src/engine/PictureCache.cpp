#include "engine/PictureCache.h"

#include <algorithm>
#include <utility>

namespace mirelux {

void PictureCache::used(const std::string& path, std::size_t bytes) {
  auto [it, added] = held_.try_emplace(path);
  if (added) {
    it->second.bytes = bytes;
    bytes_ += bytes;
  }
  it->second.lastUse = frame_;
  // Used while no node on the stage shows it (drawn off the stage): into the cache.
  if (added && !use_.inUse(path)) lookAgain_ = true;
}

std::vector<std::string> PictureCache::frameBegins() {
  ++frame_;
  std::vector<std::string> gone;
  if (use_.endings() == endingsSeen_ && !lookAgain_) return gone;
  endingsSeen_ = use_.endings();
  lookAgain_ = false;
  // One in use counts as used now, so that those no node shows go in the order in which
  // they left the stage.
  std::vector<std::pair<unsigned long, std::string>> unused;
  std::size_t unusedBytes = 0;
  for (auto& [path, h] : held_) {
    if (use_.inUse(path)) {
      h.lastUse = frame_;
      continue;
    }
    unused.emplace_back(h.lastUse, path);
    unusedBytes += h.bytes;
  }
  if (unusedBytes <= bound_) return gone;
  std::sort(unused.begin(), unused.end());
  for (auto& [when, path] : unused) {
    if (unusedBytes <= bound_) break;
    auto it = held_.find(path);
    unusedBytes -= it->second.bytes;
    bytes_ -= it->second.bytes;
    held_.erase(it);
    gone.push_back(path);
  }
  return gone;
}

}  // namespace mirelux
