/*
 * Gives the table of screen classes one maker for each screen, so that a screen can later be
 * created from its class name and an argument list. No screen is built during registration. Each
 * maker keeps a reference to the one shared context and passes it to the constructor when it runs.
 */
#include "app/ScreenClasses.h"

#include <string>
#include <type_traits>

#include "app/kit/ScreenContext.h"
#include "app/scenes/AnalyseScene.h"
#include "app/scenes/LoadingView.h"
#include "app/scenes/MainIsland.h"
#include "app/scenes/MainScene.h"
#include "app/scenes/MapScene.h"
#include "app/scenes/OwnIsland.h"
#include "app/scenes/PackageScene.h"
#include "app/scenes/ShopScene.h"
#include "engine/PlatformError.h"
#include "engine/SceneClasses.h"

namespace mirelux {

namespace {
// A screen made with the context and, when its class takes one, the argument list; a
// class that takes none refuses arguments.
template <class T>
void addScreen(SceneClasses& classes, ScreenContext& context) {
  const std::string name = T::CLASS_NAME;
  // The name is copied into the maker because the local string is gone when the maker runs; the
  // context is held by reference and so must still exist then.
  classes.add(name, [&context, name](const SceneClasses::Args& args) -> ScenePtr {
    // Decided for each class at compile time, and the branch not taken is never instantiated, so a
    // class needs just one of the two constructors.
    if constexpr (std::is_constructible_v<T, ScreenContext&, const SceneClasses::Args&>) {
      return std::make_shared<T>(context, args);
    } else {
      if (!args.empty()) throw PlatformError("screen class \"" + name + "\" takes no arguments");
      return std::make_shared<T>(context);
    }
  });
}
}  // namespace

void registerScreenClasses(SceneClasses& classes, ScreenContext& context) {
  addScreen<LoadingView>(classes, context);
  addScreen<MainIsland>(classes, context);
  addScreen<OwnIsland>(classes, context);
  addScreen<ShopScene>(classes, context);
  addScreen<PackageScene>(classes, context);
  addScreen<MapScene>(classes, context);
  addScreen<AnalyseScene>(classes, context);
  addScreen<MainScene>(classes, context);
}

}  // namespace mirelux
