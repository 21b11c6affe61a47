/*
 * Paints the background colour first and the picture over it, both with the displayed opacity
 * folded into their alpha, and registers the picture as in use while the node's pictures count.
 */
#include "engine/Panel.h"

#include "engine/Resources.h"

namespace mirelux {

void Panel::setBackgroundImage(const std::string& pictureName) {
  if (pictureName.empty()) {
    // An empty name removes the picture without a lookup.
    image_.clear();
    markChanged();
    return;
  }
  image_.load(resources_, pictureName, context("panel"));
  markChanged();
}

void Panel::draw(Canvas& canvas, const Affine& world, double opacity) {
  Rect local{0, 0, size_.width, size_.height};
  if (background_) {
    Color c = withOpacity(*background_, opacity);
    if (c.a) canvas.fillRect(world, local, c);
  }
  image_.draw(canvas, world, local, withOpacity(color(), opacity));
}

void Panel::picturesCounted(bool counted) { image_.setUse(counted ? &resources_.pictureUse() : nullptr); }

}  // namespace mirelux
