#include "engine/PictureBox.h"

#include "engine/Resources.h"

namespace mirelux {

void PictureBox::setPicture(PictureRef p, const std::string& n) {
  picture = std::move(p);
  name = n;
  source = picture ? Rect{0, 0, double(picture->width), double(picture->height)} : Rect{};
}

void PictureBox::setFrame(const SpriteFrameRef& f) {
  picture = f->picture;
  source = f->rect;
  name = f->name;
}

void PictureBox::load(Resources& r, const std::string& pictureName, const std::string& context) {
  if (!r.searchPaths().find(pictureName))
    if (auto f = r.frame(pictureName)) {
      setFrame(f);
      return;
    }
  setPicture(r.picture(pictureName, context), pictureName);
}

void PictureBox::draw(Canvas& canvas, const Affine& world, const Rect& local, Color modulate) const {
  if (!picture || modulate.a == 0 || local.width <= 0 || local.height <= 0) return;
  canvas.drawPicture(*picture, source, world, local, modulate);
}

}  // namespace mirelux
