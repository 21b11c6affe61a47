#pragma once
#include <memory>
#include <string>

#include "engine/PictureBox.h"
#include "engine/Widget.h"

namespace mirelux {

class Resources;

// A loading bar: shows the part `percent` (0–100) of its picture, from the left (or,
// with RightToLeft, from the right).
class LoadingBar : public Widget {
 public:
  static constexpr const char* KIND = "LoadingBar";
  const char* kind() const override { return KIND; }
  enum class Direction { LeftToRight, RightToLeft };
  // Its picture is found through `resources`, which outlives the bar.
  static std::shared_ptr<LoadingBar> create(Resources& resources) { return std::make_shared<LoadingBar>(resources); }
  explicit LoadingBar(Resources& resources) : resources_(resources) { anchor_ = {0.5, 0.5}; }

  void loadTexture(const std::string& pictureName);
  const std::string& pictureName() const { return box_.name; }
  void setPercent(double p) { changeTo(percent_, std::clamp(p, 0.0, 100.0)); }
  double getPercent() const { return percent_; }
  void setDirection(Direction d) { changeTo(direction_, d); }
  void setContentSize(Size s) override;

  void draw(Canvas& canvas, const Affine& world, double opacity) override;

 protected:
  void picturesCounted(bool counted) override;

 private:
  Resources& resources_;
  PictureBox box_;
  double percent_ = 100;
  Direction direction_ = Direction::LeftToRight;
  bool fixedSize_ = false;
};

}  // namespace mirelux
