#pragma once
#include <memory>
#include <string>

#include "engine/PictureBox.h"
#include "engine/Widget.h"

namespace mirelux {

class Resources;

// An image widget: a picture (or a sprite frame) that can be swapped and, when
// touch-enabled, tapped. Its size follows the picture unless the layout fixed one.
class ImageView : public Widget {
 public:
  static constexpr const char* KIND = "Image";
  const char* kind() const override { return KIND; }
  // Pictures and frames are found through `resources`, which outlives the image.
  static std::shared_ptr<ImageView> create(Resources& resources) { return std::make_shared<ImageView>(resources); }
  explicit ImageView(Resources& resources) : resources_(resources) { anchor_ = {0.5, 0.5}; }

  void loadTexture(const std::string& pictureName);
  void loadFrame(const std::string& frameName);
  const std::string& pictureName() const { return box_.name; }
  const PictureBox& pictureBox() const { return box_; }
  void setContentSize(Size s) override;

  void draw(Canvas& canvas, const Affine& world, double opacity) override;

 protected:
  void picturesCounted(bool counted) override;

 private:
  Resources& resources_;
  PictureBox box_;
  bool fixedSize_ = false;
};

}  // namespace mirelux
