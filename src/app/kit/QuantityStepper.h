#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/Scheduler.h"
#include "core/QuantityChoice.h"

namespace mirelux {

class Button;
class FrameScheduler;
class Node;
class Text;

// The quantity row of the purchase and sale dialogs, found by name in the dialog's
// layout: "btn_reduce", "count_text", "btn_add", "btn_max" and the total's text beside
// its coin. It holds the chosen quantity and shows the count and the total (in the
// pills' gold style) after every change.
//
// A tap on − or + steps by one. Held down, the button steps again after HOLD_DELAY and
// then every HOLD_REPEAT seconds until the finger is lifted, slides off the button or
// the touch is cancelled (it went beyond the tap's slop); sliding back on starts the
// hold again. The lift after a repeat adds no step of its own. "btn_max" sets the most
// that `most` answers at the press (what the player can afford, or owns), kept within
// the choice's bounds. The buttons stay silent.
class QuantityStepper {
 public:
  static constexpr double HOLD_DELAY = 0.4;
  static constexpr double HOLD_REPEAT = 0.08;

  QuantityStepper(FrameScheduler& scheduler, Node& dialog, const std::string& totalNode, QuantityChoice choice,
                  std::function<std::int64_t()> most);
  ~QuantityStepper();
  QuantityStepper(const QuantityStepper&) = delete;
  QuantityStepper& operator=(const QuantityStepper&) = delete;

  const QuantityChoice& choice() const { return choice_; }

 private:
  void bind(Button& button, int step);
  void startHolding(int step);
  void stopHolding();
  void step(int by);
  void show();

  FrameScheduler& scheduler_;
  QuantityChoice choice_;
  std::function<std::int64_t()> most_;
  Text& count_;
  Text& total_;
  // Alive while the stepper is: the buttons may outlive it.
  std::shared_ptr<QuantityStepper*> self_;
  Scheduler::TimerId hold_ = 0;
  // The button a finger is on (0: none), and whether its hold has stepped yet.
  int pressed_ = 0;
  bool repeated_ = false;
};

}  // namespace mirelux
