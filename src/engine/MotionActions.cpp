/*
 * Turns an action's progress t into node properties: the By actions add each step's share to the
 * current value, and the To actions interpolate from a start that begin() must capture first.
 */
#include "engine/MotionActions.h"

#include "engine/Node.h"

namespace mirelux {

void MoveBy::update(double t) {
  // With by_.x at 100, updates at 0.25 and 0.6 add 25 and then 35.
  double step = t - reached_;
  reached_ = t;
  target_->setPosition(target_->position() + by_ * step);
}

void MoveTo::begin() { from_ = target_->position(); }
void MoveTo::update(double t) { target_->setPosition(from_ + (to_ - from_) * t); }

void RotateBy::update(double t) {
  double step = t - reached_;
  reached_ = t;
  target_->setRotation(target_->rotation() + by_ * step);
}

void RotateTo::begin() { from_ = target_->rotation(); }
void RotateTo::update(double t) { target_->setRotation(from_ + (to_ - from_) * t); }

void ScaleTo::begin() {
  fromX_ = target_->scaleX();
  fromY_ = target_->scaleY();
}
void ScaleTo::update(double t) { target_->setScale(fromX_ + (toX_ - fromX_) * t, fromY_ + (toY_ - fromY_) * t); }

void FadeTo::begin() { from_ = target_->opacity(); }
void FadeTo::update(double t) { target_->setOpacity(from_ + (to_ - from_) * t); }

}  // namespace mirelux
