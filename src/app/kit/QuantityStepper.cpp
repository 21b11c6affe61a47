/*
 * Connects three buttons to a bounded quantity and redraws the count and total after each change.
 * A press on − or + starts a one-shot timer, which steps once and then hands over to a repeating
 * timer; lifting, cancelling or sliding off stops whichever is running. The click listener makes
 * the single step of a short tap and reads repeated_ to know when a hold has already done the
 * work. Listeners and timers reach the stepper through a weak pointer, so they do nothing once it
 * is gone.
 */
#include "app/kit/QuantityStepper.h"

#include "app/kit/GoldText.h"
#include "engine/Button.h"
#include "engine/FrameScheduler.h"
#include "engine/Text.h"

namespace mirelux {

QuantityStepper::QuantityStepper(FrameScheduler& scheduler, Node& dialog, const std::string& totalNode,
                                 QuantityChoice choice, std::function<std::int64_t()> most)
    : scheduler_(scheduler),
      choice_(choice),
      most_(std::move(most)),
      count_(dialog.require<Text>("count_text")),
      total_(dialog.require<Text>(totalNode)),
      self_(std::make_shared<QuantityStepper*>(this)) {
  bind(dialog.require<Button>("btn_reduce"), -1);
  bind(dialog.require<Button>("btn_add"), +1);
  std::weak_ptr<QuantityStepper*> weak = self_;
  dialog.require<Button>("btn_max").addClickEventListener([weak](Widget&) {
    auto self = weak.lock();
    if (!self) return;
    QuantityStepper& s = **self;
    // Asked at each press, so the answer can follow a changed purse or stock; without a function
    // the choice's own upper bound is used.
    s.choice_.setCount(s.most_ ? s.most_() : s.choice_.most());
    s.show();
  });
  show();
}

QuantityStepper::~QuantityStepper() { stopHolding(); }

void QuantityStepper::bind(Button& button, int by) {
  std::weak_ptr<QuantityStepper*> weak = self_;
  button.addTouchEventListener([weak, by](Widget& w, Widget::TouchEvent e) {
    auto self = weak.lock();
    if (!self) return;
    QuantityStepper& s = **self;
    switch (e) {
      case Widget::TouchEvent::Began:
        s.pressed_ = by;
        // Cleared at each new touch, as a hold that ended off the button may have left it set
        // without a click to use it up.
        s.repeated_ = false;
        s.startHolding(by);
        break;
      case Widget::TouchEvent::Moved:
        // The button shows itself pressed while the finger is on it.
        if (!w.isHighlighted())
          s.stopHolding();
        else if (s.pressed_ == by && s.hold_ == 0)
          s.startHolding(by);
        // hold_ is 0 after sliding off, so coming back starts one new hold, with the full delay
        // again; further moves on the button leave the running timer alone.
        break;
      case Widget::TouchEvent::Ended:
      case Widget::TouchEvent::Canceled:
        // repeated_ stays as it is here, because the click listener still has to read it.
        s.pressed_ = 0;
        s.stopHolding();
        break;
    }
  });
  button.addClickEventListener([weak, by](Widget&) {
    auto self = weak.lock();
    if (!self) return;
    QuantityStepper& s = **self;
    if (s.repeated_) {
      s.repeated_ = false;
      return;
    }
    s.step(by);
  });
}

void QuantityStepper::startHolding(int by) {
  stopHolding();
  std::weak_ptr<QuantityStepper*> weak = self_;
  hold_ = scheduler_.scheduleOnce(HOLD_DELAY, [weak, by] {
    auto self = weak.lock();
    if (!self) return;
    QuantityStepper& s = **self;
    s.repeated_ = true;
    s.step(by);
    // Takes the place of the one-shot timer's id, which has fired, so stopHolding() cancels the
    // repetition from now on. A hold of 0.6 s steps at about 0.4, 0.48 and 0.56 s.
    s.hold_ = s.scheduler_.scheduleRepeating(HOLD_REPEAT, [weak, by] {
      if (auto held = weak.lock()) (**held).step(by);
    });
  });
}

void QuantityStepper::stopHolding() {
  if (hold_ != 0) scheduler_.cancel(hold_);
  hold_ = 0;
}

void QuantityStepper::step(int by) {
  by < 0 ? choice_.reduce() : choice_.add();
  show();
}

void QuantityStepper::show() {
  count_.setString(std::to_string(choice_.count()));
  total_.setString(goldText(choice_.total()));
}

}  // namespace mirelux
