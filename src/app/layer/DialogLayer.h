#pragma once
#include <memory>
#include <string>

#include "engine/DialogStack.h"
#include "engine/Layer.h"

namespace mirelux {

class ScreenContext;

// A dialog of the shop or the warehouse: a full-screen layer holding one layout, unscaled,
// with its centre at the centre of the screen. The layer has no behaviour of its own:
// the screen that opens it looks its nodes up by name and binds the buttons.
class DialogLayer : public Layer {
 public:
  // Over the visible screen of `context`.
  DialogLayer(const ScreenContext& context, const std::string& name, const std::string& layoutFile);

  // The layout's root node.
  Node& content() const { return *root_; }

  static constexpr const char* BACKDROP = "gray_bg.png";
  // How the shop and the warehouse stack their dialogs: over "gray_bg.png" drawn at twice
  // its size, centred on the visible screen of `context`.
  static DialogStack::Options overBackdrop(const ScreenContext& context);

 private:
  std::shared_ptr<Node> root_;
};

}  // namespace mirelux
