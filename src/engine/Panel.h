#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/PictureBox.h"
#include "engine/Widget.h"

namespace mirelux {

class Resources;

// A container box with an optional background colour or picture. When touch-enabled it
// takes every touch that lands on it, so nothing beneath it (buttons, touch watchers)
// gets that touch: a dialog's backdrop panel blocks the screen behind it.
class Panel : public Widget {
 public:
  static constexpr const char* KIND = "Panel";
  const char* kind() const override { return KIND; }
  // Its background picture is found through `resources`, which outlives the panel.
  static std::shared_ptr<Panel> create(Resources& resources) { return std::make_shared<Panel>(resources); }
  explicit Panel(Resources& resources) : resources_(resources) {}

  void setBackgroundColor(std::optional<Color> c) { changeTo(background_, c); }
  std::optional<Color> backgroundColor() const { return background_; }
  void setBackgroundImage(const std::string& pictureName);
  const std::string& backgroundImage() const { return image_.name; }

  bool blocksWatchers() const override { return true; }
  void draw(Canvas& canvas, const Affine& world, double opacity) override;

 protected:
  void picturesCounted(bool counted) override;

 private:
  Resources& resources_;
  std::optional<Color> background_;
  PictureBox image_;
};

}  // namespace mirelux
