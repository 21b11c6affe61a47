/*
 * Routes a single touch from press to release or cancel. The press picks one holding widget and a
 * list of watchers, and later events go to those without searching the stage again. A move or
 * release first checks whether the holder must give the touch to a list or lose it, then tells the
 * holder, then the watchers. Holder and watchers are kept as weak references, so nodes may go away
 * during the touch, and callbacks run guarded by the error reporter.
 */
#include "engine/TouchDispatcher.h"

#include <cmath>

#include "engine/ErrorHandler.h"
#include "engine/ListView.h"
#include "engine/Widget.h"

namespace mirelux {

// Children with a negative z order come before their parent and the rest after it, so z orders -1,
// 0, 2 give: -1, parent, 0, 2. This relies on sortedChildren() being in rising z order.
void collectInDrawOrder(Node& root, std::vector<Node*>& out) {
  if (!root.isVisible()) return;
  const auto& kids = root.sortedChildren();
  size_t i = 0;
  for (; i < kids.size() && kids[i]->localZOrder() < 0; ++i) collectInDrawOrder(*kids[i], out);
  out.push_back(&root);
  for (; i < kids.size(); ++i) collectInDrawOrder(*kids[i], out);
}

template <class F>
void TouchDispatcher::eachWatcher(F&& f) {
  // Iterates over a copy, since a callback may cancel or start a touch and so change watchers_.
  auto list = watchers_;
  for (auto& w : list) {
    auto node = w.node.lock();
    if (!node || !node->isRunning()) continue;
    for (auto& [id, watcher] : node->touchWatchers())
      if (id == w.id) {
        TouchWatcher copy = watcher;  // the callback may remove the watcher
        errors_.guarded("a touch watcher of \"" + node->name() + "\"", [&] { f(copy); });
        // The callback may have changed the node's watcher list, so the loop must not go on over
        // it.
        break;
      }
  }
}

void TouchDispatcher::began(Vec2 at, const std::vector<Node*>& roots) {
  // Only one touch is tracked: a new press first cancels the one in progress.
  if (active_) cancel();
  active_ = true;
  touch_ = {at, at, at};
  holder_.reset();
  watchers_.clear();

  bool blocked = false;
  std::shared_ptr<Widget> holder, padded;
  std::vector<Node*> order;
  for (Node* root : roots) {
    order.clear();
    collectInDrawOrder(*root, order);
    // Backwards through the drawing order, so the frontmost node is asked first. The walk goes on
    // after a holder is found, because watchers and a blocking panel may lie further back.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
      Node* n = *it;
      auto w = dynamic_cast<Widget*>(n);
      if (w && !blocked && w->canTakeTouch(at)) {
        if (!holder) holder = std::static_pointer_cast<Widget>(w->shared_from_this());
        // A panel under the finger shuts out the watchers behind it, also when a button
        // on the panel took the touch.
        blocked = w->blocksWatchers();
      } else if (w && !blocked && !holder && !padded && w->minimumTarget() > 0 && w->canTakeTouch(at, true)) {
        padded = std::static_pointer_cast<Widget>(w->shared_from_this());
      }
      if (!blocked && n->isRunning())
        for (auto& [id, watcher] : n->touchWatchers()) watchers_.push_back({n->weak_from_this(), id});
    }
  }
  // A small button whose padded box is in front of what lies under the finger takes the
  // touch, unless that is a target of its own (another small button).
  if (padded && (!holder || holder->minimumTarget() == 0)) holder = padded;
  holder_ = holder;
  if (holder) errors_.guarded("the touch handler of \"" + holder->name() + "\"", [&] { holder->touchBegan(touch_); });
  eachWatcher([&](TouchWatcher& w) {
    if (w.began) w.began(touch_);
  });
}

void TouchDispatcher::redirectToList() {
  auto w = holder_.lock();
  if (!w || dynamic_cast<ListView*>(w.get())) return;
  if (std::abs(touch_.location.y - touch_.start.y) < ListView::DRAG_THRESHOLD) return;
  // Only the nearest list above the widget counts; if it is disabled, an outer list is not tried.
  for (Node* n = w->parent(); n; n = n->parent()) {
    auto list = dynamic_cast<ListView*>(n);
    if (!list) continue;
    if (!list->isEnabledOnStage() || !list->isTouchEnabled()) return;
    // The widget hears its cancel before the list starts to drag, so the two do not hold the touch
    // at once.
    errors_.guarded("the touch handler of \"" + w->name() + "\"", [&] { w->touchCancelled(touch_); });
    list->beginDrag(touch_);
    holder_ = std::static_pointer_cast<Widget>(list->shared_from_this());
    return;
  }
}

void TouchDispatcher::cancelHolderBeyondSlop() {
  auto w = holder_.lock();
  if (!w || dynamic_cast<ListView*>(w.get())) return;
  // Straight distance from the press: 12 across and 16 up is exactly 20 and still a tap, 15 and 15
  // is about 21.2 and is not.
  if (std::hypot(touch_.location.x - touch_.start.x, touch_.location.y - touch_.start.y) <= TAP_SLOP) return;
  holder_.reset();
  errors_.guarded("the touch handler of \"" + w->name() + "\"", [&] { w->touchCancelled(touch_); });
}

void TouchDispatcher::moved(Vec2 at) {
  if (!active_) return;
  touch_.previous = touch_.location;
  touch_.location = at;
  // The list must be offered the drag first; after the slop check the holder could be gone and
  // there would be nothing to redirect.
  redirectToList();
  cancelHolderBeyondSlop();
  if (auto w = holder_.lock())
    errors_.guarded("the touch handler of \"" + w->name() + "\"", [&] { w->touchMoved(touch_); });
  eachWatcher([&](TouchWatcher& w) {
    if (w.moved) w.moved(touch_);
  });
}

void TouchDispatcher::ended(Vec2 at) {
  if (!active_) return;
  touch_.previous = touch_.location;
  touch_.location = at;
  // The release may lie far from the last move, so the same two checks run on its position too.
  redirectToList();
  cancelHolderBeyondSlop();
  // State is cleared before the callbacks, so a cancel() made from one of them returns at once.
  // The local pointer keeps the widget alive meanwhile.
  active_ = false;
  auto w = holder_.lock();
  holder_.reset();
  if (w) errors_.guarded("the touch handler of \"" + w->name() + "\"", [&] { w->touchEnded(touch_); });
  eachWatcher([&](TouchWatcher& tw) {
    if (tw.ended) tw.ended(touch_);
  });
  watchers_.clear();
}

void TouchDispatcher::cancel() {
  if (!active_) return;
  active_ = false;
  auto w = holder_.lock();
  holder_.reset();
  if (w) errors_.guarded("the touch handler of \"" + w->name() + "\"", [&] { w->touchCancelled(touch_); });
  eachWatcher([&](TouchWatcher& tw) {
    if (tw.cancelled) tw.cancelled(touch_);
  });
  watchers_.clear();
}

}  // namespace mirelux
