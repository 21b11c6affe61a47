#pragma once
#include <cstddef>
#include <string>
#include <unordered_map>

#include "engine/Picture.h"

namespace mirelux {

// How many pictures shown by nodes on the stage use each picture file: a drawing backend
// keeps a decoded picture while it is in use, however rarely it is drawn (a hidden node,
// an area a partial frame leaves alone), and lets it go once no node on the stage shows
// it. Nodes off the stage (a screen the game keeps for later) count for nothing, unless a
// PictureHold holds their tree (a screen made ahead of its entry). The frames of a sprite
// sheet share their sheet's picture, so they count for it.
class PictureUse {
 public:
  void hold(const Picture& p);
  void drop(const Picture& p);
  // The uses of the picture file at `path` (Picture::path as a string).
  int uses(const std::string& path) const;
  bool inUse(const std::string& path) const { return uses(path) > 0; }
  // Pictures with at least one use.
  std::size_t picturesInUse() const { return uses_.size(); }
  // Calls fn(path, bytes) for each picture in use, with the bytes of its decoded pixels.
  template <class F>
  void forEachInUse(F&& fn) const {
    for (const auto& [path, u] : uses_) fn(path, u.bytes);
  }
  // Grows each time a picture's last use ends: a backend looks at its pictures again
  // only when it changed.
  unsigned long endings() const { return endings_; }
  // Grows each time a picture comes into use or its last use ends.
  unsigned long changes() const { return changes_; }

 private:
  struct Use {
    int count = 0;
    std::size_t bytes = 0;
  };
  std::unordered_map<std::string, Use> uses_;
  unsigned long endings_ = 0;
  unsigned long changes_ = 0;
};

}  // namespace mirelux
