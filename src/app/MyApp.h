#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/kit/ScreenContext.h"
#include "engine/Application.h"

namespace mirelux {

class Registry;
class Storage;

// The game's application object. Construction seeds the game's random source (from the
// clock, or with the seed asked for on the command line), makes the screens' context over
// the registry and the director it is given, and registers every screen class; `run`
// adds the twelve resource search paths and enters the first screen ("LoadingView"
// unless a test scene is asked for). Going to the background writes the event log to its
// side file; the game state itself is saved after every change, never here.
class MyApp : public Application {
 public:
  // `registry` (filled) and `director` outlive the application.
  MyApp(Director& director, Registry& registry, std::optional<std::uint64_t> seed = std::nullopt);
  void run(const std::string& firstScene = "LoadingView");
  void onEnterBackground() override;
  void onEnterForeground() override;

  // What every screen is made with.
  ScreenContext& screens() { return screens_; }

 private:
  Registry& reg_;
  ScreenContext screens_;
  std::unique_ptr<Storage> scratch_;  // a developer scene's files
  bool watchAway_ = false;            // the player's own game: the away diary keeps time
  bool inBackground_ = false;         // away: the presence timer keeps still
};

}  // namespace mirelux
