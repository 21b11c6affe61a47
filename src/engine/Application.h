#pragma once
#include <any>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/SceneClasses.h"
#include "engine/Transition.h"

namespace mirelux {

// The application base. The game's application class derives from it: the base hears
// the platform's notices of going to the background (window minimised, the script's
// `background`) and coming back, and hands them to onEnterBackground/onEnterForeground.
// It owns the screen classes and enters a screen by class name.
//
// Wiring a game (the launcher's side):
//   Director director(frameSize);                 // one per run, owned by the launcher
//   HeadlessBackend or WindowBackend backend(director, …);
//   MyApp app(director, …);                       // derives from Application; registers
//                                                 // every screen class in screenClasses()
//   app.run();                                    // adds search paths, enterScene("LoadingView")
//   backend.run() / ScriptRunner(...).run(file)   // the frame loop
class Application {
 public:
  explicit Application(Director& director);
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  virtual void onEnterBackground() {}
  virtual void onEnterForeground() {}

  // Makes a new screen of the registered class `name` with `args` and puts it in place
  // of the running one (at the end of the frame) with the transition, none by default.
  // Gives the new screen. Throws PlatformError for an unknown class.
  ScenePtr enterScene(const std::string& name, const SceneClasses::Args& args = {},
                      Transition transition = Transition::none());

  Director& director() { return director_; }
  SceneClasses& screenClasses() { return classes_; }

 private:
  Director& director_;
  SceneClasses classes_;
};

}  // namespace mirelux
