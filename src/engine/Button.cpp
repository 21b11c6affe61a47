/*
 * Draws a button from up to three picture boxes and an optional title laid over them. Each load
 * function replaces one box and marks the node changed, and draw asks shownBox for the fitting
 * picture anew each time, so no choice is stored that could go stale. The size comes from the
 * normal picture until setContentSize fixes it.
 */
#include "engine/Button.h"

#include "engine/Resources.h"

namespace mirelux {

std::shared_ptr<Button> Button::create(Resources& resources, const std::string& normal, const std::string& pressed,
                                       const std::string& disabled) {
  auto b = std::make_shared<Button>(resources);
  b->loadTextures(normal, pressed, disabled);
  return b;
}

Button::Button(Resources& resources) : resources_(resources) {
  anchor_ = {0.5, 0.5};
  setTouchEnabled(true);
  titleStyle_.color = Color::white();
}

PictureBox Button::load(const std::string& name, const char* which) {
  PictureBox box;
  // An empty name gives an empty box, which shownBox passes over for the pressed and disabled
  // states.
  if (name.empty()) return box;
  auto ctx = context("button") + " (" + which + ")";
  box.load(resources_, name, ctx);
  return box;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled) {
  loadTextureNormal(normal);
  loadTexturePressed(pressed);
  loadTextureDisabled(disabled);
}

void Button::loadTextureNormal(const std::string& name) {
  normal_ = load(name, "normal");
  // Only the normal picture sets the size; the pressed and disabled ones are stretched to the same
  // rectangle in draw.
  if (!fixedSize_ && !normal_.empty()) size_ = normal_.size();
  markChanged();
}
void Button::loadTexturePressed(const std::string& name) {
  pressed_ = load(name, "pressed");
  markChanged();
}
void Button::loadTextureDisabled(const std::string& name) {
  disabled_ = load(name, "disabled");
  markChanged();
}

void Button::setContentSize(Size s) {
  // Set for good: pictures loaded later no longer change the size.
  fixedSize_ = true;
  changeTo(size_, s);
}

const PictureBox& Button::shownBox() const {
  // Disabled is tested before pressed, so a disabled button that is still highlighted shows its
  // disabled picture.
  if (!isEnabled() && !disabled_.empty()) return disabled_;
  if (highlighted_ && !pressed_.empty()) return pressed_;
  return normal_;
}

void Button::draw(Canvas& canvas, const Affine& world, double opacity) {
  Color c = color();
  // Without a pressed picture the tint drops to 80 %, so white (255) becomes 204; alpha is kept.
  if (highlighted_ && pressed_.empty())
    c = {std::uint8_t(c.r * 0.8), std::uint8_t(c.g * 0.8), std::uint8_t(c.b * 0.8), c.a};
  Rect local{0, 0, size_.width, size_.height};
  shownBox().draw(canvas, world, local, withOpacity(c, opacity));
  if (!title_.empty()) {
    Color tc = withOpacity(titleStyle_.color, opacity);
    if (tc.a) canvas.drawText(title_, titleStyle_, world, local, tc.a);
  }
}

void Button::picturesCounted(bool counted) {
  // The pressed and disabled pictures too: pressing the button costs no decoding.
  PictureUse* use = counted ? &resources_.pictureUse() : nullptr;
  for (PictureBox* box : {&normal_, &pressed_, &disabled_}) box->setUse(use);
}

}  // namespace mirelux
