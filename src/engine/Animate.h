#pragma once
#include <memory>

#include "engine/Animation.h"
#include "engine/IntervalAction.h"

namespace mirelux {

// Plays an animation's frames on a sprite (or image widget), each for its delay; the
// first frame shows as soon as the action runs.
class Animate : public IntervalAction {
 public:
  static std::shared_ptr<Animate> create(Animation a) { return std::make_shared<Animate>(std::move(a)); }
  explicit Animate(Animation a);
  // The index of the frame shown last.

 protected:
  void begin() override;
  void update(double t) override;

 private:
  void show(int index);
  Animation animation_;
  int current_ = -1;
};

}  // namespace mirelux
