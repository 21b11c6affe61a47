#pragma once
#include <memory>
#include <string>

#include "engine/PictureBox.h"
#include "engine/Widget.h"

namespace mirelux {

// An image widget: a picture (or a sprite frame) that can be swapped and, when
// touch-enabled, tapped. Its size follows the picture unless the layout fixed one.
class ImageView : public Widget {
 public:
  static constexpr const char* KIND = "Image";
  const char* kind() const override { return KIND; }
  static std::shared_ptr<ImageView> create() { return std::make_shared<ImageView>(); }
  ImageView() { anchor_ = {0.5, 0.5}; }

  void loadTexture(const std::string& pictureName);
  void loadFrame(const std::string& frameName);
  const std::string& pictureName() const { return box_.name; }
  const PictureBox& pictureBox() const { return box_; }
  void setContentSize(Size s) override;

  void draw(Canvas& canvas, const Affine& world, double opacity) override;

 private:
  PictureBox box_;
  bool fixedSize_ = false;
};

}  // namespace mirelux
