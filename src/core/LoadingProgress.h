#pragma once

namespace mirelux {

// The loading bar's steps: 4 percent per step, held at 100 on the 25th step.
class LoadingProgress {
 public:
  static constexpr int STEP = 4;
  static constexpr double STEP_SECONDS = 0.05;
  // Takes one step and gives the new percent.
  int step() {
    percent_ += STEP;
    if (percent_ >= 100) percent_ = 100;
    return percent_;
  }
  int percent() const { return percent_; }
  bool full() const { return percent_ >= 100; }

 private:
  int percent_ = 0;
};

}  // namespace mirelux
