#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "engine/PictureUse.h"

namespace mirelux {

// The bookkeeping of a canvas that keeps pictures decoded: it keeps every picture a node
// on the stage shows (`use`), drawn or not, and of the others at most `bound` bytes, the
// least recently used let go first. The canvas tells it what it decoded or drew, and
// lets go of what frameBegins names.
class PictureCache {
 public:
  static constexpr std::size_t BOUND = 4u << 20;  // about one full-screen background
  explicit PictureCache(const PictureUse& use, std::size_t bound = BOUND) : use_(use), bound_(bound) {}

  // Takes effect as the next frame begins.
  void setBound(std::size_t bytes) {
    bound_ = bytes;
    lookAgain_ = true;
  }
  // The picture at `path` (Picture::path as a string), `bytes` when decoded, is decoded
  // or drawn now.
  void used(const std::string& path, std::size_t bytes);
  bool holds(const std::string& path) const { return held_.count(path) != 0; }
  std::size_t pictures() const { return held_.size(); }
  std::size_t bytes() const { return bytes_; }

  // A frame begins: the pictures to let go now, which the cache no longer counts. Looks
  // only when a picture's last use ended, one no node shows was used, or the bound changed.
  std::vector<std::string> frameBegins();

 private:
  struct Held {
    std::size_t bytes = 0;
    unsigned long lastUse = 0;  // the frame it was last used in or seen in use
  };
  const PictureUse& use_;
  std::size_t bound_;
  std::map<std::string, Held> held_;
  std::size_t bytes_ = 0;
  unsigned long frame_ = 0;
  unsigned long endingsSeen_ = 0;
  bool lookAgain_ = false;
};

}  // namespace mirelux
