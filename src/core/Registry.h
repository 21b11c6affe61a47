#pragma once
#include <memory>
#include <optional>

#include "core/ConfigTables.h"
#include "core/EventKinds.h"
#include "core/GameState.h"
#include "core/HostBridge.h"
#include "core/ScreenRegistry.h"
#include "core/Services.h"
#include "core/SideData.h"
#include "core/StateSnapshot.h"

namespace mirelux {

class DataManager;
class Capture;
class Analyse;
class SyncManager;
class AwayWatch;
class PlayerActions;

// The game's globals, in one object so that each test can build a fresh one. Filled
// once at start, in a fixed order (fill), and never torn down while the game runs.
class Registry {
 public:
  explicit Registry(Services services);
  ~Registry();
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // Reads the four tables (throws TableError) and creates the store, its server client
  // and the simulation singletons, in that order.
  void fill();

  Clock& clock() const { return *services.clock; }
  RandomSource& random() const { return *services.random; }
  Storage& storage() const { return *services.storage; }
  Console& console() const { return *services.console; }

  Services services;
  HostBridge bridge;

  Preferences* d = nullptr;
  GameState GM;
  bool gmOpened = false;  // initGameState has filled GM
  ConfigTables tables;    // ThingsTable, PetsTable, FoodAttraction, GiftsTable
  ScreenRegistry myGM;
  std::unique_ptr<DataManager> dataManager;
  std::unique_ptr<Capture> capture;
  std::unique_ptr<Analyse> analyse;
  std::unique_ptr<SyncManager> syncManager;
  std::unique_ptr<AwayWatch> awayWatch;    // when the player was last here
  std::unique_ptr<PlayerActions> actions;  // buy, sell, put food, sign-in

  std::optional<MusicSettings> MusicData;
  std::optional<FirstLoginFlags> FirstLoginData;
  std::optional<StateSnapshot> CurrentState;

  // SWITCH at build time; tests may turn the debug output on.
  int debugSwitch = SWITCH;
  bool debugging() const { return debugSwitch == 1; }
};

}  // namespace mirelux
