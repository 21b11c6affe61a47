#pragma once

#include "app/layer/DialogLayer.h"

namespace mirelux {

// The shop's notice after a purchase: go on shopping, or go to the warehouse.
class BuySuccessLayer : public DialogLayer {
 public:
  static constexpr const char* CLASS_NAME = "BuySuccessLayer";
  static constexpr const char* LAYOUT = "BuySuccessLayer.csb";
  explicit BuySuccessLayer(const ScreenContext& context) : DialogLayer(context, CLASS_NAME, LAYOUT) {}
};

}  // namespace mirelux
