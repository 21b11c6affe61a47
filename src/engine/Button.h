#pragma once
#include <memory>
#include <string>

#include "engine/Canvas.h"
#include "engine/PictureBox.h"
#include "engine/Widget.h"

namespace mirelux {

class Resources;

// A button: normal, pressed and disabled pictures (pressed and disabled optional; a
// button without a pressed picture darkens while pressed, one without a disabled picture
// shows its normal one), an optional title, click and touch events, an enabled state.
// Its size follows the normal picture unless the layout fixed one. A button smaller than
// a finger takes touches in a padded box of MIN_TARGET around its centre.
class Button : public Widget {
 public:
  static constexpr const char* KIND = "Button";
  const char* kind() const override { return KIND; }
  // Its pictures are found through `resources`, which outlives the button.
  static std::shared_ptr<Button> create(Resources& resources, const std::string& normal = "",
                                        const std::string& pressed = "", const std::string& disabled = "");
  explicit Button(Resources& resources);

  // Empty names leave that picture unset.
  void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled = "");
  void loadTextureNormal(const std::string& name);
  void loadTexturePressed(const std::string& name);
  void loadTextureDisabled(const std::string& name);
  const std::string& normalPicture() const { return normal_.name; }
  const std::string& pressedPicture() const { return pressed_.name; }

  void setTitleText(const std::string& t) { changeTo(title_, t); }
  void setTitleStyle(const TextStyle& s) {
    titleStyle_ = s;
    markChanged();
  }

  // A finger's size: 44 points of a phone, 88 points of the design canvas.
  static constexpr double MIN_TARGET = 88;
  double minimumTarget() const override { return MIN_TARGET; }

  void setContentSize(Size s) override;
  void draw(Canvas& canvas, const Affine& world, double opacity) override;

 protected:
  void picturesCounted(bool counted) override;

 private:
  const PictureBox& shownBox() const;
  PictureBox load(const std::string& name, const char* which);
  Resources& resources_;
  PictureBox normal_, pressed_, disabled_;
  std::string title_;
  TextStyle titleStyle_;
  bool fixedSize_ = false;
};

}  // namespace mirelux
