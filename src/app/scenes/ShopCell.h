#pragma once
#include <cstdint>

#include "app/scenes/ListCell.h"

namespace mirelux {

class ScreenContext;

// One row of the shop's list: a food of the things table with its name and description,
// its picture, its unit price and the buy button.
class ShopCell : public ListCell {
 public:
  static constexpr const char* LAYOUT = SHOP.layout;

  // The thing's id; PlatformError when the things table has no such entry.
  ShopCell(const ScreenContext& context, std::int64_t id);

  std::int64_t id;

  Button& buyButton() const { return button(); }
};

}  // namespace mirelux
