#pragma once

#include "app/layer/DialogLayer.h"

namespace mirelux {

// The warehouse's gift sale dialog: the present, its owned count, the quantity and the
// total, sell, sell all and close.
class SellTipLayer : public DialogLayer {
 public:
  static constexpr const char* CLASS_NAME = "SellTipLayer";
  static constexpr const char* LAYOUT = "SellTipLayer.csb";
  explicit SellTipLayer(const ScreenContext& context) : DialogLayer(context, CLASS_NAME, LAYOUT) {}
};

}  // namespace mirelux
