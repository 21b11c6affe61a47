#include "app/ScreenClasses.h"

#include "platform/SceneClasses.h"

namespace mirelux {

void registerScreenClasses() {
  auto& classes = SceneClasses::shared();
  (void)classes;
}

}  // namespace mirelux
