#pragma once
#include <cstdint>
#include <memory>

#include "engine/ListItem.h"

namespace mirelux {

class Button;
class ImageView;
class ScreenContext;
class Text;

// One row of the warehouse's presents tab: the gift entry at a position of GiftsData
// with its name and description (pictures), its picture, its unit sale price, the owned
// count and the sell button. 620 by 350 points.
class PresentCell : public ListItem {
 public:
  static constexpr const char* LAYOUT = "present_item.csb";
  static constexpr double WIDTH = 620;
  static constexpr double HEIGHT = 350;

  // The position in GiftsData (from 0); PlatformError when there is no entry there or the
  // gifts table does not know its gift.
  PresentCell(const ScreenContext& context, size_t index);

  size_t index;

  Button& sellButton() const { return *btnSell_; }
  // The gift this cell was filled for, and the count it shows.
  std::int64_t giftId() const { return giftId_; }
  std::int64_t shownCount() const { return shownCount_; }
  // Shows another count (after a sale that left some).
  void showCount(std::int64_t count);

 private:
  void initUI(const ScreenContext& context);
  void refreshUI(const ScreenContext& context);

  std::shared_ptr<Node> root_;
  ImageView* nameDesc_ = nullptr;
  ImageView* itemIcon_ = nullptr;
  Text* priceText_ = nullptr;
  Text* numText_ = nullptr;
  ImageView* foodDesc_ = nullptr;
  Button* btnSell_ = nullptr;
  std::int64_t giftId_ = 0;
  std::int64_t shownCount_ = 0;
};

}  // namespace mirelux
