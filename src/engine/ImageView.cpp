/*
 * Draws one picture box stretched over the widget's size, which each load resets to the picture's
 * own size until setContentSize() fixes it.
 */
#include "engine/ImageView.h"

#include "engine/Resources.h"

namespace mirelux {

void ImageView::loadTexture(const std::string& pictureName) {
  box_.load(resources_, pictureName, context("image"));
  if (!fixedSize_) size_ = box_.size();
  markChanged();
}

void ImageView::loadFrame(const std::string& frameName) {
  box_.setFrame(resources_.requireFrame(frameName, context("image")));
  if (!fixedSize_) size_ = box_.size();
  markChanged();
}

void ImageView::setContentSize(Size s) {
  // Nothing in this class clears the flag again, so later pictures are stretched to this size.
  fixedSize_ = true;
  changeTo(size_, s);
}

void ImageView::draw(Canvas& canvas, const Affine& world, double opacity) {
  box_.draw(canvas, world, {0, 0, size_.width, size_.height}, withOpacity(color(), opacity));
}

void ImageView::picturesCounted(bool counted) { box_.setUse(counted ? &resources_.pictureUse() : nullptr); }

}  // namespace mirelux
