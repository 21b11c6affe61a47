#pragma once

#include "app/layer/DialogLayer.h"

namespace mirelux {

// The shop's notice that the gold does not cover the purchase, with its OK button.
class BuyGoldTipLayer : public DialogLayer {
 public:
  static constexpr const char* CLASS_NAME = "BuyGoldTipLayer";
  static constexpr const char* LAYOUT = "BuyGoldTipLayer.csb";
  explicit BuyGoldTipLayer(const ScreenContext& context) : DialogLayer(context, CLASS_NAME, LAYOUT) {}
};

}  // namespace mirelux
