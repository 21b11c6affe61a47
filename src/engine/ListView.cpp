/*
 * Stacks items inside an inner node that slides within the list's box, while visit() clips drawing
 * to that box. Changes to the items, margin, size or offset made through the list end in
 * relayout(), which clamps the offset and places the inner node and the items. A drag feeds the
 * finger's vertical travel into setScrollOffset().
 */
#include "engine/ListView.h"

#include "engine/Canvas.h"

namespace mirelux {

ListView::ListView() : inner_(Node::create()) {
  setTouchEnabled(true);
  inner_->setName("");
  addChild(inner_);
}

void ListView::pushBackCustomItem(std::shared_ptr<Widget> item) {
  if (!item) throw PlatformError(context("list") + ": no item given");
  items_.push_back(item);
  inner_->addChild(std::move(item));
  relayout();
}

void ListView::removeAllItems() {
  // Taken out first, so the loop does not walk items_ while nodes are being removed.
  auto old = std::move(items_);
  items_.clear();
  for (auto& i : old) i->removeFromParent();
  offset_ = 0;
  relayout();
}

void ListView::setItemsMargin(double m) {
  margin_ = m;
  relayout();
}

void ListView::setContentSize(Size s) {
  changeTo(size_, s);
  relayout();
}

double ListView::contentHeight() const {
  double h = 0;
  // Margins count only between items: three of height 40 with margin 10 make 140.
  for (size_t i = 0; i < items_.size(); ++i)
    h += items_[i]->contentSize().height * items_[i]->scaleY() + (i ? margin_ : 0);
  return h;
}

double ListView::maxScrollOffset() const { return std::max(0.0, contentHeight() - size_.height); }

void ListView::setScrollOffset(double o) {
  offset_ = std::clamp(o, 0.0, maxScrollOffset());
  relayout();
}

void ListView::relayout() {
  double total = contentHeight();
  // Pulls the offset back when the content has shrunk or the list has grown.
  offset_ = std::clamp(offset_, 0.0, std::max(0.0, total - size_.height));
  // The inner box spans all items; its top sits at the list's top when not scrolled.
  inner_->setContentSize({size_.width, total});
  // With a list 300 high and items totalling 500, y runs from -200 unscrolled to 0 at the full
  // offset of 200.
  inner_->setPosition(0, size_.height - total + offset_);
  double top = total;
  for (auto& item : items_) {
    Size s = item->contentSize();
    double w = s.width * item->scaleX(), h = s.height * item->scaleY();
    double left = (size_.width - w) / 2, bottom = top - h;
    item->setPosition(left + item->anchor().x * w, bottom + item->anchor().y * h);
    top = bottom - margin_;
  }
}

void ListView::beginDrag(const Touch& t) {
  dragging_ = true;
  dragLastY_ = t.location.y;
}

void ListView::touchBegan(const Touch& t) {
  beginDrag(t);
  fire(TouchEvent::Began);
}

void ListView::touchMoved(const Touch& t) {
  if (dragging_) {
    // The finger's travel in the list's own points moves the content with it.
    Vec2 now = convertToNodeSpace(t.location), before = convertToNodeSpace({t.location.x, dragLastY_});
    setScrollOffset(offset_ + (now.y - before.y));
    dragLastY_ = t.location.y;
  }
  fire(TouchEvent::Moved);
}

void ListView::touchEnded(const Touch& t) {
  dragging_ = false;
  fire(hitTest(t.location) ? TouchEvent::Ended : TouchEvent::Canceled);
}

void ListView::touchCancelled(const Touch&) {
  dragging_ = false;
  fire(TouchEvent::Canceled);
}

void ListView::visit(Canvas& canvas, const Affine& parentWorld, double parentOpacity) {
  if (!isVisible()) return;
  Affine world = parentWorld * nodeToParentTransform();
  Vec2 a = world.apply({0, 0}), b = world.apply({size_.width, size_.height});
  // Taking minimum and absolute difference keeps the rectangle valid when a negative scale swaps
  // the corners.
  Rect clip{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
  canvas.pushClip(clip);
  Node::visit(canvas, parentWorld, parentOpacity);
  canvas.popClip();
}

}  // namespace mirelux
