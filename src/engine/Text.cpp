/*
 * Keeps a text, its style and its measured size together and hands them to the canvas. Changes to
 * the string or font size go through remeasure(), which leaves the size alone once a text area was
 * set.
 */
#include "engine/Text.h"

#include "engine/PictureBox.h"
#include "engine/Resources.h"

namespace mirelux {

std::shared_ptr<Text> Text::create(const Resources& resources, const std::string& text, double fontSize) {
  auto t = std::make_shared<Text>(resources);
  t->style_.fontSize = fontSize;
  t->setString(text);
  return t;
}

void Text::setString(const std::string& s) {
  // An unchanged string costs no measuring and marks no change.
  if (s == text_) return;
  text_ = s;
  remeasure();
}

void Text::setFontSize(double s) {
  style_.fontSize = s;
  remeasure();
  markChanged();
}

void Text::setTextAreaSize(Size s) {
  fixedSize_ = true;
  changeTo(size_, s);
}

void Text::remeasure() {
  if (!fixedSize_) size_ = resources_.measureText(text_, style_.fontSize);
  markChanged();
}

void Text::draw(Canvas& canvas, const Affine& world, double opacity) {
  if (text_.empty()) return;
  Color c = withOpacity(style_.color, opacity);
  // Fully transparent text is not sent to the canvas.
  if (c.a == 0) return;
  canvas.drawText(text_, style_, world, {0, 0, size_.width, size_.height}, c.a);
}

}  // namespace mirelux
