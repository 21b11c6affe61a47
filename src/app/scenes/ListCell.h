#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/ListItem.h"

namespace mirelux {

class Button;
class ImageView;
class Resources;
class Text;

// One row of the shop's and the warehouse's lists, 620 by 350 points: a thing or a gift
// with its name and description (pictures), its picture, its price, the owned count
// where the row shows one, and its button ("btn_buy", "btn_use" or "btn_sell"), which
// shows itself pressed and takes touches in at least the minimum target. What differs
// from one list to the other is data: the cell's node name, its layout, its button and
// whether it shows a count.
class ListCell : public ListItem {
 public:
  static constexpr double WIDTH = 620;
  static constexpr double HEIGHT = 350;

  struct Look {
    const char* nodeName;
    const char* layout;
    const char* button;
    bool counted;  // "num_text" shows the owned count
  };
  // The shop's row, the things tab's and the presents tab's.
  static constexpr Look SHOP{"ShopCell", "Shop_item.csb", "btn_buy", false};
  static constexpr Look THINGS{"ItemCell", "item.csb", "btn_use", true};
  static constexpr Look PRESENTS{"PresentCell", "present_item.csb", "btn_sell", true};
  // What a row shows: picture files, the unit price, and the count where the look has one.
  struct Goods {
    std::string name, icon, desc;
    std::int64_t price = 0;
    std::int64_t count = 0;
  };

  ListCell(Resources& resources, const Look& look, const Goods& goods);

  Button& button() const { return *button_; }
  // The count the cell shows (0 for a row without one), and another to show (after a
  // sale that left some).
  std::int64_t shownCount() const { return shownCount_; }
  void showCount(std::int64_t count);

 private:
  std::shared_ptr<Node> root_;
  Text* numText_ = nullptr;
  Button* button_ = nullptr;
  std::int64_t shownCount_ = 0;
};

}  // namespace mirelux
