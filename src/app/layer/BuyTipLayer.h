#pragma once

#include "app/layer/DialogLayer.h"

namespace mirelux {

// The purchase dialog: the food's picture, the quantity and the total, the plus and
// minus buttons, buy and cancel.
class BuyTipLayer : public DialogLayer {
 public:
  static constexpr const char* CLASS_NAME = "BuyTipLayer";
  static constexpr const char* LAYOUT = "BuyTipLayer.csb";
  explicit BuyTipLayer(const ScreenContext& context) : DialogLayer(context, CLASS_NAME, LAYOUT) {}
};

}  // namespace mirelux
