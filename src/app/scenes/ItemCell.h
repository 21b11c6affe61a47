#pragma once
#include <cstdint>
#include <memory>

#include "engine/ListItem.h"

namespace mirelux {

class Button;
class ImageView;
class ScreenContext;
class Text;

// One row of the warehouse's things tab: the food entry at a position of FoodData with
// its name and description (pictures), its picture, its shop price, the owned count and
// the use button. 620 by 350 points.
class ItemCell : public ListItem {
 public:
  static constexpr const char* LAYOUT = "item.csb";
  static constexpr double WIDTH = 620;
  static constexpr double HEIGHT = 350;

  // The position in FoodData (from 0); PlatformError when there is no entry there or the
  // things table does not know its food.
  ItemCell(const ScreenContext& context, size_t index);

  size_t index;

  Button& useButton() const { return *btnUse_; }
  // The food this cell was filled for, and the count it shows.
  std::int64_t foodId() const { return foodId_; }
  std::int64_t shownCount() const { return shownCount_; }

 private:
  void initUI(const ScreenContext& context);
  void refreshUI(const ScreenContext& context);

  std::shared_ptr<Node> root_;
  ImageView* nameDesc_ = nullptr;
  ImageView* itemIcon_ = nullptr;
  Text* priceText_ = nullptr;
  Text* numText_ = nullptr;
  ImageView* foodDesc_ = nullptr;
  Button* btnUse_ = nullptr;
  std::int64_t foodId_ = 0;
  std::int64_t shownCount_ = 0;
};

}  // namespace mirelux
