#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/Canvas.h"
#include "engine/Picture.h"

namespace mirelux {

class PictureUse;
class Resources;

// What a picture-bearing node shows: a whole picture or one frame of a sprite sheet.
// Shared by sprites, image widgets, buttons, panels and the loading bar.
//
// While its node is on the stage (or held, PictureHold) the box counts its picture as in
// use (PictureUse), so the drawing backend keeps the decoded picture; a new picture shown
// there moves the use over. A copy is a box of its own, uncounted; assigning to a counted
// box keeps it counted, showing the assigned picture.
class PictureBox {
 public:
  PictureBox() = default;
  PictureBox(const PictureBox& o) : source(o.source), name(o.name), picture_(o.picture_) {}
  PictureBox& operator=(const PictureBox& o);
  ~PictureBox() = default;  // a box stops counting with its node, never while counted

  Rect source;       // pixels of the picture, origin top left
  std::string name;  // the picture's or the frame's name, as asked for

  const PictureRef& picture() const { return picture_; }
  bool empty() const { return !picture_; }
  Size size() const { return {source.width, source.height}; }
  void setPicture(PictureRef p, const std::string& n);
  void setFrame(const SpriteFrameRef& f);
  // A picture file found through the search paths of `resources` or, when there is no
  // such file, a frame of that name from its loaded sprite sheets. Throws PlatformError
  // naming `context` and the picture when neither exists.
  void load(Resources& resources, const std::string& pictureName, const std::string& context);
  void clear() { *this = PictureBox{}; }
  // Draws the picture (or the part `fraction` of it from the left) stretched over `local`.
  void draw(Canvas& canvas, const Affine& world, const Rect& local, Color modulate) const;

  // Its node's pictures start to count in `use` (which outlives the count: the stage's,
  // the node's resources'), or stop (nullptr).
  void setUse(PictureUse* use);

 private:
  void show(PictureRef p);
  PictureRef picture_;
  PictureUse* use_ = nullptr;  // while counted
};

// The colour with the node's displayed opacity as alpha.
inline Color withOpacity(Color c, double opacity) {
  c.a = static_cast<std::uint8_t>(std::lround(std::clamp(opacity * c.a / 255.0, 0.0, 255.0)));
  return c;
}

}  // namespace mirelux
