#pragma once
#include <cstdint>

#include "app/scenes/ListCell.h"

namespace mirelux {

class ScreenContext;

// One row of the warehouse's things tab: the food entry at a position of FoodData with
// its name and description, its picture, its shop price, the owned count and the use
// button.
class ItemCell : public ListCell {
 public:
  static constexpr const char* LAYOUT = THINGS.layout;

  // The position in FoodData (from 0); PlatformError when there is no entry there or the
  // things table does not know its food.
  ItemCell(const ScreenContext& context, size_t index);

  size_t index;

  Button& useButton() const { return button(); }
  // The food this cell was filled for.
  std::int64_t foodId() const { return foodId_; }

 private:
  std::int64_t foodId_;
};

}  // namespace mirelux
