#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/Node.h"

namespace mirelux {

// A node that can take touches: it has an enabled state, a touch-enabled switch and
// touch and click events. A widget takes a touch when it is touch-enabled, enabled
// together with every widget above it (a disabled list disables the buttons in its
// cells), visible on the stage, and the touch lands inside its box (and inside any
// list that clips it).
class Widget : public Node {
 public:
  static constexpr const char* KIND = "Widget";
  const char* kind() const override { return KIND; }
  enum class TouchEvent { Began, Moved, Ended, Canceled };
  using TouchCallback = std::function<void(Widget&, TouchEvent)>;
  using ClickCallback = std::function<void(Widget&)>;

  bool isEnabled() const { return enabled_; }
  virtual void setEnabled(bool e) { changeTo(enabled_, e); }
  // Enabled itself and through every widget above it.
  bool isEnabledOnStage() const;
  bool isTouchEnabled() const { return touchEnabled_; }
  void setTouchEnabled(bool t) { touchEnabled_ = t; }

  // Every touch event of a touch this widget took (Began, Moved, then Ended when the
  // finger is lifted inside the widget, Canceled otherwise).
  void addTouchEventListener(TouchCallback cb) { touchCallback_ = std::move(cb); }
  // A touch that began and ended on the widget.
  void addClickEventListener(ClickCallback cb) { clickCallback_ = std::move(cb); }

  bool isHighlighted() const { return highlighted_; }

  // The dispatcher's side. `hitTest` is the widget's own box; a widget smaller than its
  // minimum target (in world points, each way) also takes touches in a padded box of
  // that size around its centre, when nothing else is right under the finger.
  virtual bool hitTest(Vec2 world) const;
  virtual double minimumTarget() const { return 0; }
  bool hitTestPadded(Vec2 world) const;
  bool canTakeTouch(Vec2 world, bool padded = false) const;
  virtual void touchBegan(const Touch& t);
  virtual void touchMoved(const Touch& t);
  virtual void touchEnded(const Touch& t);
  virtual void touchCancelled(const Touch& t);
  // Whether a touch taken by this widget is kept from the touch watchers beneath it.
  // Panels and lists block; buttons let watchers (the screens' swipes) see the touch.
  virtual bool blocksWatchers() const { return false; }

 protected:
  void fire(TouchEvent e);
  bool highlighted_ = false;

 private:
  bool enabled_ = true;
  bool touchEnabled_ = false;
  TouchCallback touchCallback_;
  ClickCallback clickCallback_;
};

}  // namespace mirelux
