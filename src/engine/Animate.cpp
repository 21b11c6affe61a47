/*
 * Picks the frame from the elapsed time and hands it to the sprite or image widget, touching the
 * node only when the index changes.
 */
#include "engine/Animate.h"

#include <cmath>

#include "engine/ImageView.h"
#include "engine/PlatformError.h"
#include "engine/Sprite.h"

namespace mirelux {

// The base is initialised before the member, so the frames are counted before `a` is moved from.
Animate::Animate(Animation a) : IntervalAction(a.delayPerFrame * double(a.frames.size())), animation_(std::move(a)) {
  if (animation_.frames.empty()) throw PlatformError("frame animation without frames");
}

void Animate::begin() {
  if (!dynamic_cast<Sprite*>(target_) && !dynamic_cast<ImageView*>(target_))
    throw PlatformError(target_->prefix() + "frame animation on \"" + target_->name() + "\", a " + target_->kind() +
                        ", needs a sprite");
  // Without this reset, running a one-frame animation again would skip show(0), even if the node
  // shows another picture by then.
  current_ = -1;
  show(0);
}

void Animate::show(int index) {
  if (index == current_) return;
  current_ = index;
  const auto& f = animation_.frames[size_t(index)];
  if (auto s = dynamic_cast<Sprite*>(target_))
    s->setSpriteFrame(f);
  else if (auto i = dynamic_cast<ImageView*>(target_))
    i->loadFrame(f->name);
}

void Animate::update(double t) {
  int n = int(animation_.frames.size());
  // Exact frame boundaries: frame k shows from k × delay up to (k + 1) × delay.
  int index = int(std::floor(elapsed_ / animation_.delayPerFrame + 1e-9));
  show(std::clamp(t >= 1.0 ? n - 1 : index, 0, n - 1));
}

}  // namespace mirelux
