#pragma once
#include <cstddef>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/PictureCache.h"
#include "engine/PictureUse.h"

namespace mirelux {

// The pictures the page holds decoded, as the game's side knows them. The page decodes a
// picture when it is asked for, while the game goes on, and says when it is there. Asked
// for are the pictures that come into use (the nodes on the stage show them, hidden ones
// too) and any other picture a frame draws. Kept are those in use and, of the others, at
// most PictureCache::BOUND bytes, the least recently used let go first.
class PagePictures {
 public:
  enum class State { NotAsked, OnItsWay, Ready, Broken };

  explicit PagePictures(const PictureUse& use) : use_(use), cache_(use) {}

  // A frame begins: asks for the pictures that came into use and lets go of those beyond
  // the cache.
  void frameBegins();
  // A frame draws the picture at `path` (`bytes` when decoded): asks for it when the page
  // has not got it. Its state then.
  State drawn(const std::string& path, std::size_t bytes);
  State state(const std::string& path) const;
  // The page decoded a picture it was asked for (`ok`), or found it cannot. True when a
  // frame already shown needs drawing again: one that left it out, or one to tell about a
  // picture that cannot be decoded.
  bool arrived(const std::string& path, bool ok);
  // A frame was shown without the picture: it was still on its way. Until it arrives, no
  // frame waits for it again.
  void leftOut(const std::string& path);
  bool wasLeftOut(const std::string& path) const { return leftOut_.count(path) != 0; }
  // How many pictures shown frames have left out, all told.
  unsigned long leftOutCount() const { return leftOutCount_; }
  // The pictures in use the page has not decoded, and why, in path order.
  std::vector<std::pair<std::string, State>> missingInUse() const;
  std::size_t onTheirWay() const;

 private:
  void ask(const std::string& path, std::size_t bytes);

  const PictureUse& use_;
  PictureCache cache_;
  std::unordered_map<std::string, State> states_;  // the pictures asked for
  std::set<std::string> leftOut_;                  // by a shown frame, while on their way
  unsigned long leftOutCount_ = 0;
  unsigned long changesSeen_ = 0;  // of use_, when the pictures in use were last asked for
  bool started_ = false;
};

// "on its way", "cannot be decoded", …
const char* describe(PagePictures::State s);

}  // namespace mirelux
