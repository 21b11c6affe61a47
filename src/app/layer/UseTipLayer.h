#pragma once

#include "app/layer/DialogLayer.h"

namespace mirelux {

// The warehouse's use-food dialog: the food, its owned count, confirm and cancel.
class UseTipLayer : public DialogLayer {
 public:
  static constexpr const char* CLASS_NAME = "UseTipLayer";
  static constexpr const char* LAYOUT = "UseTipLayer1.csb";
  explicit UseTipLayer(const ScreenContext& context) : DialogLayer(context, CLASS_NAME, LAYOUT) {}
};

}  // namespace mirelux
