#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "engine/Geometry.h"

namespace mirelux {

// A picture file found through the search paths, with its size in pixels (1 pixel =
// 1 design point). The pixels themselves are loaded by the drawing backend when the
// picture is first drawn, so a run that never draws never decodes a picture.
struct Picture {
  std::string name;            // as the layout or the screen named it ("bg.png")
  std::filesystem::path path;  // where it was found
  int width = 0;
  int height = 0;
};
using PictureRef = std::shared_ptr<const Picture>;

// A named rectangle of a sprite sheet's picture ("water3.png" inside "water.png").
// The rectangle is in pixels of the sheet, origin at its top left.
struct SpriteFrame {
  std::string name;
  std::string sheet;  // the plist it came from
  PictureRef picture;
  Rect rect;
};
using SpriteFrameRef = std::shared_ptr<const SpriteFrame>;

}  // namespace mirelux
