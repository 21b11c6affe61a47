#pragma once
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/SideData.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace mirelux {

class Analyse;
class Audio;
class AwayWatch;
class Button;
class Capture;
class Clock;
class Console;
class DataManager;
class Director;
class HostBridge;
class PlayerActions;
class Preferences;
class PresentsSeen;
class Registry;
class Resources;
class SceneClasses;
class ScreenRegistry;
class SyncManager;
struct ConfigTables;
struct GameState;

// Everything a screen uses, handed to it when it is made: the game's state and tables,
// the player's actions, the store with its event log, the timeline generator and the
// settlement, the host, the clock and the console, the director that shows the screens
// (with its audio) and the screen classes that make the next screen. The application makes one and passes it to
// every screen, dialog and cell it creates; a test may make one over services of its
// own. Besides the services it holds what every screen does the same way: loading its
// layout stretched over the screen, the button sound, and switching to the next screen.
class ScreenContext {
 public:
  static constexpr const char* BUTTON_SOUND = "btn.wav";
  static constexpr const char* MUSIC = "ocean.wav";
  static constexpr double SWITCH_SECONDS = 1.0;

  // Over a filled registry (PlatformError when it has no store yet), the director that
  // shows the screens and the classes that make them. All three outlive the context.
  ScreenContext(Registry& registry, Director& director, SceneClasses& classes);
  ~ScreenContext();

  Director& director;
  SceneClasses& classes;
  GameState& GM;
  const ConfigTables& tables;
  DataManager& store;
  PlayerActions& actions;  // buy, sell, put food: one core path each
  Capture& capture;
  SyncManager& syncManager;
  Analyse& analyse;
  AwayWatch& awayWatch;  // when the player was last here, for the away diary
  HostBridge& bridge;
  ScreenRegistry& myGM;
  Preferences* d;  // the preference store (may be absent)
  Clock& clock;
  Console& console;

  Audio& audio() const;
  // The director's pictures, sprite sheets and search paths, for the nodes a screen makes.
  Resources& resources() const;
  Size visibleSize() const;
  bool isAndroid() const;

  // The player's music and sound switches (set up at first start if no store has opened
  // them yet, with both on, as a fresh install has them).
  MusicSettings& musicData() const;
  // Whether the warehouse holds presents the player has not seen in its list yet.
  PresentsSeen& presentsSeen() const { return *presentsSeen_; }

  // Loads a layout through the search paths and stretches it over the screen, each axis
  // by its own factor, centred. Throws PlatformError naming the file.
  std::shared_ptr<Node> loadLayout(const std::string& fileName) const;

  // "btn.wav" as a sound effect, only while the sound switch is on.
  void playButtonSound() const;
  // "ocean.wav" as looping background music, only while the music switch is on.
  void playMusicIfOn() const;
  // Runs fn when the button is clicked (the screens do not need the clicked widget).
  static void onClick(Button& button, std::function<void()> fn);

  // Creates a new screen of the registered class `className`, stores it in the screen
  // registry under that name and replaces the running screen with it through a fade
  // through white of 1 s. Throws PlatformError when no such class is registered.
  std::shared_ptr<Scene> switchTo(const std::string& className, const std::vector<std::any>& args = {}) const;

 private:
  std::optional<MusicSettings>& music_;
  std::unique_ptr<PresentsSeen> presentsSeen_;
};

}  // namespace mirelux
