#include "engine/PictureUse.h"

namespace mirelux {

void PictureUse::hold(const Picture& p) { ++uses_[p.path.string()]; }

void PictureUse::drop(const Picture& p) {
  auto it = uses_.find(p.path.string());
  if (it == uses_.end()) return;  // never held: nothing to end
  if (--it->second > 0) return;
  uses_.erase(it);
  ++endings_;
}

int PictureUse::uses(const std::string& path) const {
  auto it = uses_.find(path);
  return it == uses_.end() ? 0 : it->second;
}

}  // namespace mirelux
