/*
 * Links the director's background and foreground notices to the application's virtual methods and
 * enters screens by class name.
 */
#include "engine/Application.h"

namespace mirelux {

Application::Application(Director& director) : director_(director) {
  director_.setAppStateHandlers([this] { onEnterBackground(); }, [this] { onEnterForeground(); });
}

// The handlers capture `this`, so they are cleared before the object goes, as the director lives
// on.
Application::~Application() { director_.setAppStateHandlers(nullptr, nullptr); }

ScenePtr Application::enterScene(const std::string& name, const SceneClasses::Args& args, Transition transition) {
  ScenePtr s = classes_.create(name, args);
  director_.replaceScene(s, transition);
  return s;
}

}  // namespace mirelux
