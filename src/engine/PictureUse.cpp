/*
 * Counts uses per path; the counters move only when a path gains its first use or loses its last.
 */
#include "engine/PictureUse.h"

namespace mirelux {

void PictureUse::hold(const Picture& p) {
  Use& u = uses_[p.path.string()];
  if (u.count++ > 0) return;
  u.bytes = std::size_t(p.width) * std::size_t(p.height) * 4;
  ++changes_;
}

void PictureUse::drop(const Picture& p) {
  auto it = uses_.find(p.path.string());
  if (it == uses_.end()) return;  // never held: nothing to end
  // After two holds, one drop leaves a count of 1, so the entry stays.
  if (--it->second.count > 0) return;
  uses_.erase(it);
  ++endings_;
  ++changes_;
}

int PictureUse::uses(const std::string& path) const {
  auto it = uses_.find(path);
  return it == uses_.end() ? 0 : it->second.count;
}

}  // namespace mirelux
