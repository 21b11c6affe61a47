#pragma once
#include <memory>
#include <string>

#include "engine/Node.h"
#include "engine/PictureBox.h"

namespace mirelux {

class Resources;

// A picture on the stage. Its size follows the picture it shows, unless a fixed size
// was set (setContentSize), over which the picture is then stretched.
class Sprite : public Node {
 public:
  static constexpr const char* KIND = "Sprite";
  const char* kind() const override { return KIND; }
  // Pictures and frames are found through `resources`, which outlives the sprite.
  static std::shared_ptr<Sprite> create(Resources& resources) { return std::make_shared<Sprite>(resources); }
  static std::shared_ptr<Sprite> create(Resources& resources, const std::string& picture);
  explicit Sprite(Resources& resources) : resources_(resources) { anchor_ = {0.5, 0.5}; }

  // Replaces the picture by the file of that name (through the search paths) or, when
  // there is no such file, by the loaded sheets' frame of that name. Throws
  // PlatformError naming the node and the picture when it is missing.
  void setTexture(const std::string& pictureName);
  // Shows a frame of a loaded sprite sheet.
  void setSpriteFrame(const std::string& frameName);
  void setSpriteFrame(const SpriteFrameRef& frame);
  // The name of the picture or frame shown ("" when none).
  const std::string& pictureName() const { return box_.name; }
  const PictureBox& pictureBox() const { return box_; }

  void setContentSize(Size s) override;
  void setFlippedX(bool f) { changeTo(flipX_, f); }
  void setFlippedY(bool f) { changeTo(flipY_, f); }

  void draw(Canvas& canvas, const Affine& world, double opacity) override;

 protected:
  void picturesCounted(bool counted) override;

 private:
  void adopt();
  Resources& resources_;
  PictureBox box_;
  bool fixedSize_ = false;
  bool flipX_ = false, flipY_ = false;
};

}  // namespace mirelux
