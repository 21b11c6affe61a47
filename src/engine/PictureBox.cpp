#include "engine/PictureBox.h"

#include "engine/PictureUse.h"
#include "engine/Resources.h"

namespace mirelux {

PictureBox& PictureBox::operator=(const PictureBox& o) {
  if (this == &o) return *this;
  source = o.source;
  name = o.name;
  show(o.picture_);
  return *this;
}

void PictureBox::show(PictureRef p) {
  // The new picture is held before the old one is let go, so that a frame of the same
  // sheet (the same picture) never ends its use.
  if (use_ && p) use_->hold(*p);
  if (use_ && picture_) use_->drop(*picture_);
  picture_ = std::move(p);
}

void PictureBox::setPicture(PictureRef p, const std::string& n) {
  source = p ? Rect{0, 0, double(p->width), double(p->height)} : Rect{};
  name = n;
  show(std::move(p));
}

void PictureBox::setFrame(const SpriteFrameRef& f) {
  source = f->rect;
  name = f->name;
  show(f->picture);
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
  if (!picture_ || modulate.a == 0 || local.width <= 0 || local.height <= 0) return;
  canvas.drawPicture(*picture_, source, world, local, modulate);
}

void PictureBox::setUse(PictureUse* use) {
  if (use == use_) return;
  if (use && picture_) use->hold(*picture_);
  if (use_ && picture_) use_->drop(*picture_);
  use_ = use;
}

}  // namespace mirelux
