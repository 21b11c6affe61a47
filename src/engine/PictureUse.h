#pragma once
#include <string>
#include <unordered_map>

#include "engine/Picture.h"

namespace mirelux {

// How many pictures shown by nodes on the stage use each picture file: a drawing backend
// keeps a decoded picture while it is in use, however rarely it is drawn (a hidden node,
// an area a partial frame leaves alone), and lets it go once no node on the stage shows
// it. Nodes off the stage (a screen the game keeps for later) count for nothing. The
// frames of a sprite sheet share their sheet's picture, so they count for it.
class PictureUse {
 public:
  void hold(const Picture& p);
  void drop(const Picture& p);
  // The uses of the picture file at `path` (Picture::path as a string).
  int uses(const std::string& path) const;
  bool inUse(const std::string& path) const { return uses(path) > 0; }
  // Pictures with at least one use.
  std::size_t picturesInUse() const { return uses_.size(); }
  // Grows each time a picture's last use ends: a backend looks at its pictures again
  // only when it changed.
  unsigned long endings() const { return endings_; }

 private:
  std::unordered_map<std::string, int> uses_;
  unsigned long endings_ = 0;
};

}  // namespace mirelux
