#include "engine/InstantActions.h"

#include "engine/Node.h"

namespace mirelux {

double InstantAction::step(double dt) {
  if (done_ || stopped_) return dt;
  done_ = true;  // before acting: a function that throws still counts as called
  act();
  return dt;
}

void Show::act() { target_->setVisible(true); }
void Hide::act() { target_->setVisible(false); }
void RemoveSelf::act() { target_->removeFromParent(); }

}  // namespace mirelux
