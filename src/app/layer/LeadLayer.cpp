/*
 * Walks the player through hint panels, with the guide sequence deciding which name is current and
 * the layer matching panel visibility to it. A finished touch advances the sequence, then
 * refreshes the panels.
 */
#include "app/layer/LeadLayer.h"

#include "app/kit/ScreenContext.h"
#include "engine/Panel.h"

namespace mirelux {

LeadLayer::LeadLayer(const ScreenContext& context, std::function<void()> ended)
    : Layer(context.visibleSize()), guide_(context.isAndroid()), ended_(std::move(ended)) {
  setName("LeadLayer");
  root_ = context.loadLayout(LAYOUT);
  addChild(root_);
  for (const char* name : PANELS) {
    auto& panel = root_->require<Panel>(name);
    // The panels take the touches on them, so the island beneath waits for the guide.
    panel.setTouchEnabled(true);
    panel.addTouchEventListener([this, name = std::string(name)](Widget&, Widget::TouchEvent e) {
      if (e == Widget::TouchEvent::Ended && guide_.showing() == name) advance();
    });
  }
  showOnly(guide_.showing());
}

void LeadLayer::advance() {
  const bool last = guide_.advance();
  showOnly(guide_.showing());
  if (last && ended_) {
    // Moving the callback out and clearing the member first means it cannot run twice, even if it
    // leads back here.
    auto done = std::move(ended_);
    ended_ = nullptr;
    done();
  }
}

void LeadLayer::showOnly(const std::string& name) {
  for (const char* panel : PANELS) root_->require<Panel>(panel).setVisible(name == panel);
}

}  // namespace mirelux
