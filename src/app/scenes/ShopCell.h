#pragma once
#include <cstdint>
#include <memory>

#include "engine/ListItem.h"

namespace mirelux {

class Button;
class ImageView;
class ScreenContext;
class Text;

// One row of the shop's list: a food of the things table with its name and description
// (pictures), its picture, its unit price and the buy button. 620 by 350 points.
class ShopCell : public ListItem {
 public:
  static constexpr const char* LAYOUT = "Shop_item.csb";
  static constexpr double WIDTH = 620;
  static constexpr double HEIGHT = 350;

  // The thing's id; PlatformError when the things table has no such entry.
  ShopCell(const ScreenContext& context, std::int64_t id);

  std::int64_t id;

  Button& buyButton() const { return *btnBuy_; }

 private:
  void initUI(const ScreenContext& context);
  void refreshUI(const ScreenContext& context);

  std::shared_ptr<Node> root_;
  ImageView* nameDesc_ = nullptr;
  ImageView* itemIcon_ = nullptr;
  Text* priceText_ = nullptr;
  ImageView* foodDesc_ = nullptr;
  Button* btnBuy_ = nullptr;
};

}  // namespace mirelux
