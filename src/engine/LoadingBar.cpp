/*
 * Draws a bar by cutting the picture and the widget's box to the same fraction, so the visible
 * part keeps its proportions.
 */
#include "engine/LoadingBar.h"

#include "engine/Resources.h"

namespace mirelux {

void LoadingBar::loadTexture(const std::string& pictureName) {
  box_.load(resources_, pictureName, context("loading bar"));
  if (!fixedSize_) size_ = box_.size();
  markChanged();
}

void LoadingBar::setContentSize(Size s) {
  fixedSize_ = true;
  changeTo(size_, s);
}

void LoadingBar::draw(Canvas& canvas, const Affine& world, double opacity) {
  if (box_.empty() || percent_ <= 0) return;
  double f = percent_ / 100.0;
  // Cut on a copy, so box_ keeps the full source for the next draw.
  PictureBox part = box_;
  part.source.width = box_.source.width * f;
  Rect local{0, 0, size_.width * f, size_.height};
  if (direction_ == Direction::RightToLeft) {
    // At 25 percent of a source 200 wide, the part is 50 wide and starts 150 in.
    part.source.x = box_.source.x + box_.source.width - part.source.width;
    local.x = size_.width - local.width;
  }
  part.draw(canvas, world, local, withOpacity(color(), opacity));
}

void LoadingBar::picturesCounted(bool counted) { box_.setUse(counted ? &resources_.pictureUse() : nullptr); }

}  // namespace mirelux
