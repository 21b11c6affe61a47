#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/PictureBox.h"
#include "engine/Widget.h"

namespace mirelux {

// A container box with an optional background colour or picture. When touch-enabled it
// takes every touch that lands on it, so nothing beneath it (buttons, touch watchers)
// gets that touch: a dialog's backdrop panel blocks the screen behind it.
class Panel : public Widget {
 public:
  static constexpr const char* KIND = "Panel";
  const char* kind() const override { return KIND; }
  static std::shared_ptr<Panel> create() { return std::make_shared<Panel>(); }

  void setBackgroundColor(std::optional<Color> c) { changeTo(background_, c); }
  std::optional<Color> backgroundColor() const { return background_; }
  void setBackgroundImage(const std::string& pictureName);
  const std::string& backgroundImage() const { return image_.name; }

  bool blocksWatchers() const override { return true; }
  void draw(Canvas& canvas, const Affine& world, double opacity) override;

 private:
  std::optional<Color> background_;
  PictureBox image_;
};

}  // namespace mirelux
