#include "app/layer/DialogLayer.h"

#include "app/kit/ScreenContext.h"
#include "engine/LayoutLoader.h"

namespace mirelux {

DialogLayer::DialogLayer(const ScreenContext& context, const std::string& name, const std::string& layoutFile)
    : Layer(context.visibleSize()) {
  setName(name);
  root_ = LayoutLoader::load(layoutFile);
  root_->setAnchor({0.5, 0.5});
  root_->setPosition(contentSize().width / 2, contentSize().height / 2);
  addChild(root_);
}

}  // namespace mirelux
