#include "app/kit/QuantityStepper.h"

#include "engine/Button.h"
#include "engine/FrameScheduler.h"

namespace mirelux {

QuantityStepper::QuantityStepper(FrameScheduler& scheduler, Button& reduce, Button& add,
                                 std::function<void(int)> onStep)
    : scheduler_(scheduler), onStep_(std::move(onStep)), self_(std::make_shared<QuantityStepper*>(this)) {
  bind(reduce, -1);
  bind(add, +1);
}

QuantityStepper::~QuantityStepper() { stopHolding(); }

void QuantityStepper::bind(Button& button, int by) {
  std::weak_ptr<QuantityStepper*> weak = self_;
  button.addTouchEventListener([weak, by](Widget&, Widget::TouchEvent e) {
    auto self = weak.lock();
    if (!self) return;
    QuantityStepper& s = **self;
    if (e == Widget::TouchEvent::Began) {
      s.stopHolding();
      s.repeated_ = false;
      s.hold_ = s.scheduler_.scheduleOnce(HOLD_DELAY, [weak, by] {
        auto again = weak.lock();
        if (!again) return;
        QuantityStepper& t = **again;
        t.repeated_ = true;
        t.onStep_(by);
        t.hold_ = t.scheduler_.scheduleRepeating(HOLD_REPEAT, [weak, by] {
          if (auto held = weak.lock()) (**held).onStep_(by);
        });
      });
    } else if (e == Widget::TouchEvent::Ended || e == Widget::TouchEvent::Canceled) {
      s.stopHolding();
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
    s.onStep_(by);
  });
}

void QuantityStepper::stopHolding() {
  if (hold_ != 0) scheduler_.cancel(hold_);
  hold_ = 0;
}

}  // namespace mirelux
