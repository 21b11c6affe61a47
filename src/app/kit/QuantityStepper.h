#pragma once
#include <functional>
#include <memory>

#include "base/Scheduler.h"

namespace mirelux {

class Button;
class FrameScheduler;

// The −/+ buttons of the purchase and sale dialogs. A tap steps by one. Held down, a
// button steps again after HOLD_DELAY and then every HOLD_REPEAT seconds until it is
// lifted or the touch is cancelled (it went beyond the tap's slop); the lift after a
// repeat adds no step of its own. `onStep` gets −1 or +1 for every step: the dialog
// changes its quantity and shows the count and its total. The buttons stay silent.
class QuantityStepper {
 public:
  static constexpr double HOLD_DELAY = 0.4;
  static constexpr double HOLD_REPEAT = 0.08;

  QuantityStepper(FrameScheduler& scheduler, Button& reduce, Button& add, std::function<void(int)> onStep);
  ~QuantityStepper();
  QuantityStepper(const QuantityStepper&) = delete;
  QuantityStepper& operator=(const QuantityStepper&) = delete;

 private:
  void bind(Button& button, int step);
  void stopHolding();

  FrameScheduler& scheduler_;
  std::function<void(int)> onStep_;
  // Alive while the stepper is: the buttons may outlive it.
  std::shared_ptr<QuantityStepper*> self_;
  Scheduler::TimerId hold_ = 0;
  bool repeated_ = false;
};

}  // namespace mirelux
