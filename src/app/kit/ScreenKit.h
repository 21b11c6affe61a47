#pragma once
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/SideData.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace mirelux {

class Button;

// What every screen of the game does the same way: loading its layout stretched over
// the screen, the button sound, and switching to the next screen.
class ScreenKit {
 public:
  static constexpr const char* BUTTON_SOUND = "btn.wav";
  static constexpr const char* MUSIC = "ocean.wav";
  static constexpr double SWITCH_SECONDS = 1.0;

  // Loads a layout through the search paths and stretches it over the screen, each axis
  // by its own factor, centred. Throws PlatformError naming the file.
  static std::shared_ptr<Node> loadLayout(const std::string& fileName);

  // The player's music and sound switches (set up at first start if no store has opened
  // them yet, with both on, as a fresh install has them).
  static MusicSettings& musicData();

  // "btn.wav" as a sound effect, only while the sound switch is on.
  static void playButtonSound();
  // Runs fn when the button is clicked (the screens do not need the clicked widget).
  static void onClick(Button& button, std::function<void()> fn);
  // "ocean.wav" as looping background music, only while the music switch is on.
  static void playMusicIfOn();

  // Creates a new screen of the registered class `className`, stores it in the screen
  // registry under that name and replaces the running screen with it through a fade
  // through white of 1 s. Throws PlatformError when no such class is registered.
  static std::shared_ptr<Scene> switchTo(const std::string& className, const std::vector<std::any>& args = {});
};

}  // namespace mirelux
