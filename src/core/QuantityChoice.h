#pragma once
#include <algorithm>
#include <cstdint>

namespace mirelux {

// The count chosen in the purchase and sale dialogs: a whole number from 1 up to a
// bound, starting at 1, moved one step at a time by the plus and minus buttons; presses
// beyond either end leave it as it is. The max button sets it at once, kept within the
// same ends. The total is the unit price times the count.
class QuantityChoice {
 public:
  QuantityChoice(std::int64_t unitPrice, std::int64_t most)
      : unitPrice_(unitPrice), most_(std::max<std::int64_t>(1, most)) {}

  void add() {
    if (count_ < most_) ++count_;
  }
  void reduce() {
    if (count_ > 1) --count_;
  }
  // `n` kept between 1 and the bound.
  void setCount(std::int64_t n) { count_ = std::clamp<std::int64_t>(n, 1, most_); }
  // How many units `gold` pays for in full (the bound when a unit costs nothing).
  std::int64_t affordable(std::int64_t gold) const {
    if (unitPrice_ <= 0) return most_;
    return std::max<std::int64_t>(0, gold) / unitPrice_;
  }
  std::int64_t count() const { return count_; }
  std::int64_t most() const { return most_; }
  std::int64_t unitPrice() const { return unitPrice_; }
  std::int64_t total() const { return unitPrice_ * count_; }

 private:
  std::int64_t unitPrice_;
  std::int64_t most_;
  std::int64_t count_ = 1;
};

}  // namespace mirelux
