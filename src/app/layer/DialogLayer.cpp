#include "app/layer/DialogLayer.h"

#include "app/kit/ScreenContext.h"
#include "engine/LayoutLoader.h"
#include "engine/Sprite.h"

namespace mirelux {

DialogLayer::DialogLayer(const ScreenContext& context, const std::string& name, const std::string& layoutFile)
    : Layer(context.visibleSize()) {
  setName(name);
  root_ = LayoutLoader::load(layoutFile);
  root_->setAnchor({0.5, 0.5});
  root_->setPosition(contentSize().width / 2, contentSize().height / 2);
  addChild(root_);
}

DialogStack::Options DialogLayer::overBackdrop(Size screen) {
  DialogStack::Options o;
  auto backdrop = Sprite::create(BACKDROP);
  backdrop->setScale(2);
  backdrop->setPosition(screen.width / 2, screen.height / 2);
  o.backdrop = backdrop;
  return o;
}

}  // namespace mirelux
