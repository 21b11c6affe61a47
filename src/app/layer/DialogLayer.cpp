/*
 * Builds a centred dialog from a named layout, and separately prepares the backdrop options for
 * stacking it. The constructor only attaches the layout; binding its buttons is left to the
 * caller.
 */
#include "app/layer/DialogLayer.h"

#include "app/kit/ScreenContext.h"
#include "engine/LayoutLoader.h"
#include "engine/Sprite.h"

namespace mirelux {

DialogLayer::DialogLayer(const ScreenContext& context, const std::string& name, const std::string& layoutFile)
    : Layer(context.visibleSize()) {
  setName(name);
  root_ = LayoutLoader::load(context.resources(), layoutFile);
  // A middle anchor placed at half the layer's size centres the layout: on a 640 by 960 screen it
  // sits at (320, 480).
  root_->setAnchor({0.5, 0.5});
  root_->setPosition(contentSize().width / 2, contentSize().height / 2);
  addChild(root_);
}

DialogStack::Options DialogLayer::overBackdrop(const ScreenContext& context) {
  const Size screen = context.visibleSize();
  DialogStack::Options o;
  auto backdrop = Sprite::create(context.resources(), BACKDROP);
  backdrop->setScale(2);
  backdrop->setPosition(screen.width / 2, screen.height / 2);
  o.backdrop = backdrop;
  return o;
}

}  // namespace mirelux
