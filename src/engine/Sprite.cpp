/*
 * Shows a picture held by a PictureBox and keeps the node's size in step with it. Both ways of
 * choosing a picture fill the box and then go through adopt(), which is where the size is taken
 * over.
 */
#include "engine/Sprite.h"

#include "engine/Resources.h"

namespace mirelux {

std::shared_ptr<Sprite> Sprite::create(Resources& resources, const std::string& picture) {
  auto s = create(resources);
  s->setTexture(picture);
  return s;
}

void Sprite::setTexture(const std::string& pictureName) {
  box_.load(resources_, pictureName, context("sprite"));
  adopt();
}

void Sprite::setSpriteFrame(const std::string& frameName) {
  setSpriteFrame(resources_.requireFrame(frameName, context("sprite")));
}

void Sprite::setSpriteFrame(const SpriteFrameRef& frame) {
  if (!frame) throw PlatformError(context("sprite") + ": no frame given");
  box_.setFrame(frame);
  adopt();
}

void Sprite::adopt() {
  // The change is marked even when the size stays the same, since the picture itself may differ.
  if (!fixedSize_) size_ = box_.size();
  markChanged();
}

void Sprite::setContentSize(Size s) {
  // Nothing here clears this flag, so later pictures keep the fixed size.
  fixedSize_ = true;
  changeTo(size_, s);
}

void Sprite::draw(Canvas& canvas, const Affine& world, double opacity) {
  Rect local{0, 0, size_.width, size_.height};
  Affine m = world;
  if (flipX_ || flipY_) {
    // Mirrors within the sprite's own box: at width 100, a flip in x takes local 0 to 100 and 30
    // to 70.
    m = world * Affine::translate(flipX_ ? size_.width : 0, flipY_ ? size_.height : 0) *
        Affine::scale(flipX_ ? -1 : 1, flipY_ ? -1 : 1);
  }
  box_.draw(canvas, m, local, withOpacity(color(), opacity));
}

void Sprite::picturesCounted(bool counted) { box_.setUse(counted ? &resources_.pictureUse() : nullptr); }

}  // namespace mirelux
