#pragma once
#include <cstdint>

#include "app/scenes/ListCell.h"

namespace mirelux {

class ScreenContext;

// One row of the warehouse's presents tab: the gift entry at a position of GiftsData
// with its name and description, its picture, its unit sale price, the owned count and
// the sell button.
class PresentCell : public ListCell {
 public:
  static constexpr const char* LAYOUT = PRESENTS.layout;

  // The position in GiftsData (from 0); PlatformError when there is no entry there or the
  // gifts table does not know its gift.
  PresentCell(const ScreenContext& context, size_t index);

  size_t index;

  Button& sellButton() const { return button(); }
  // The gift this cell was filled for.
  std::int64_t giftId() const { return giftId_; }

 private:
  std::int64_t giftId_;
};

}  // namespace mirelux
