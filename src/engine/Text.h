#pragma once
#include <memory>
#include <string>

#include "engine/Canvas.h"
#include "engine/Widget.h"

namespace mirelux {

class Resources;

// A text widget (UTF-8, lines split at '\n'), drawn with the CJK-capable font. Its size
// follows the text unless a text area was set, inside which the text is aligned.
class Text : public Widget {
 public:
  static constexpr const char* KIND = "Text";
  const char* kind() const override { return KIND; }
  // The text is measured through `resources` (the backend's fonts), which outlives it.
  static std::shared_ptr<Text> create(const Resources& resources, const std::string& text = "", double fontSize = 24);
  explicit Text(const Resources& resources) : resources_(resources) { anchor_ = {0.5, 0.5}; }

  void setString(const std::string& s);
  const std::string& getString() const { return text_; }
  void setFontSize(double s);
  double fontSize() const { return style_.fontSize; }
  void setTextColor(Color c) { changeTo(style_.color, c); }
  Color textColor() const { return style_.color; }
  void setAlignment(TextStyle::Align a) { changeTo(style_.align, a); }
  const TextStyle& style() const { return style_; }
  // A fixed box for the text; the text no longer sets the size.
  void setTextAreaSize(Size s);
  void setContentSize(Size s) override { setTextAreaSize(s); }

  void draw(Canvas& canvas, const Affine& world, double opacity) override;

 private:
  void remeasure();
  const Resources& resources_;
  std::string text_;
  TextStyle style_;
  bool fixedSize_ = false;
};

}  // namespace mirelux
