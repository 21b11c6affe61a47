#pragma once
#include <algorithm>
#include <cstdint>

namespace mirelux {

// The count chosen in the purchase and sale dialogs: a whole number from 1 up to a
// bound, starting at 1, moved one step at a time by the plus and minus buttons; presses
// beyond either end leave it as it is. The total is the unit price times the count.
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
