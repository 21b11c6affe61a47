/*
 * Decides whether a widget can take a touch and turns the touch events it receives into
 * highlighting and callbacks. Tests are made in the widget's local space, through the inverse of
 * its world transform, so they hold for moved, scaled and turned nodes. The highlight is updated
 * before the callbacks run.
 */
#include "engine/Widget.h"

#include <cmath>

#include "engine/ListView.h"

namespace mirelux {

// One disabled widget among the ancestors disables everything below it; nodes that are not widgets
// are passed over.
bool Widget::isEnabledOnStage() const {
  for (const Node* n = this; n; n = n->parent()) {
    auto w = dynamic_cast<const Widget*>(n);
    if (w && !w->enabled_) return false;
  }
  return true;
}

bool Widget::hitTest(Vec2 world) const {
  Affine m = nodeToWorldTransform();
  if (!m.invertible()) return false;  // squashed flat (scale 0): nothing to touch
  Vec2 p = m.inverse().apply(world);
  return p.x >= 0 && p.y >= 0 && p.x <= size_.width && p.y <= size_.height;
}

bool Widget::hitTestPadded(Vec2 world) const {
  Affine m = nodeToWorldTransform();
  if (!m.invertible()) return false;
  Vec2 p = m.inverse().apply(world);
  // World points per local point along each axis.
  double sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
  double target = minimumTarget();
  // The target is in world points, so it is divided by the scale first. At scale 0.5 and target
  // 40, a box of 20 by 60 needs 80 each way and gets 30 more on each side in x and 10 in y.
  double padX = std::max(0.0, (target / sx - size_.width) / 2), padY = std::max(0.0, (target / sy - size_.height) / 2);
  return p.x >= -padX && p.y >= -padY && p.x <= size_.width + padX && p.y <= size_.height + padY;
}

bool Widget::canTakeTouch(Vec2 world, bool padded) const {
  if (!touchEnabled_ || !isVisibleOnStage() || !isEnabledOnStage()) return false;
  if (!(padded ? hitTestPadded(world) : hitTest(world))) return false;
  // A list shows only the part of its items inside its box.
  for (const Node* n = parent(); n; n = n->parent())
    if (auto list = dynamic_cast<const ListView*>(n); list && !list->Widget::hitTest(world)) return false;
  return true;
}

void Widget::fire(TouchEvent e) {
  auto keep = shared_from_this();  // a handler may remove this widget
  if (touchCallback_) touchCallback_(*this, e);
  // A click follows the touch callback, and only for a release that counts as Ended.
  if (e == TouchEvent::Ended && clickCallback_) clickCallback_(*this);
}

void Widget::touchBegan(const Touch&) {
  changeTo(highlighted_, true);
  fire(TouchEvent::Began);
}

void Widget::touchMoved(const Touch& t) {
  changeTo(highlighted_, hitTestPadded(t.location));
  fire(TouchEvent::Moved);
}

void Widget::touchEnded(const Touch& t) {
  // A release outside the padded box is reported as Canceled, so it makes no click.
  bool inside = hitTestPadded(t.location);
  changeTo(highlighted_, false);
  fire(inside ? TouchEvent::Ended : TouchEvent::Canceled);
}

void Widget::touchCancelled(const Touch&) {
  changeTo(highlighted_, false);
  fire(TouchEvent::Canceled);
}

}  // namespace mirelux
