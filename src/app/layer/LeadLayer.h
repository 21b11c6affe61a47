#pragma once
#include <functional>
#include <memory>

#include "core/GuideSequence.h"
#include "engine/Layer.h"

namespace mirelux {

class Panel;
class ScreenContext;

// The main island's first-start guide: "LeadLayer.csb" stretched over the screen, one
// full-screen hint panel showing at a time. A touch that ends on the showing panel hides
// it and shows the next (Android: shop, warehouse; other systems: shop, mail, warehouse,
// community). The touch that hides the last one ends the guide; the layer then stays in
// place with every panel hidden and reacts to nothing more.
class LeadLayer : public Layer {
 public:
  static constexpr const char* LAYOUT = "LeadLayer.csb";
  static constexpr const char* PANELS[] = {"Panel_Shop", "Panel_Mail", "Panel_Warehouse", "Panel_Community"};

  // `ended` runs once, when the last panel is dismissed.
  LeadLayer(const ScreenContext& context, std::function<void()> ended);

  // The panel showing now ("" once the guide has ended).
  std::string showing() const { return guide_.showing(); }
  bool ended() const { return guide_.ended(); }

 private:
  void advance();
  void showOnly(const std::string& name);

  GuideSequence guide_;
  std::shared_ptr<Node> root_;
  std::function<void()> ended_;
};

}  // namespace mirelux
