#pragma once
#include <string>
#include <vector>

#include "engine/Geometry.h"

namespace mirelux {

// What a sprite sheet's plist says: the picture file and the frames' rectangles.
struct SpriteSheetInfo {
  struct Frame {
    std::string name;
    Rect rect;  // pixels of the texture, origin top left
  };
  std::string textureFileName;
  Size textureSize;
  std::vector<Frame> frames;
};

// Reads the XML plist (format 2) of a sprite sheet. Throws PlatformError with `fileName`
// and the frame or key at fault.
SpriteSheetInfo readSpriteSheet(const std::string& xml, const std::string& fileName);

}  // namespace mirelux
