/*
 * Wires the services and the game's singletons into one object.
 */
#include "core/Registry.h"

#include "base/Console.h"
#include "core/Analyse.h"
#include "core/AwayWatch.h"
#include "core/Capture.h"
#include "core/DataManager.h"
#include "core/PlayerActions.h"
#include "core/SyncManager.h"

namespace mirelux {

// Members are set up in declaration order, so services must stay declared before bridge and d,
// which read it. The console must not be null.
Registry::Registry(Services s) : services(std::move(s)), bridge(services.host, *services.console), d(services.prefs) {}

Registry::~Registry() = default;

void Registry::fill() {
  tables = ConfigTables::load(services.resourceRoot);
  // The tables come first: if loading throws, no singleton has been created.
  dataManager = std::make_unique<DataManager>(*this);
  capture = std::make_unique<Capture>(*this);
  analyse = std::make_unique<Analyse>(*this);
  syncManager = std::make_unique<SyncManager>(*this);
  actions = std::make_unique<PlayerActions>(*this);
  awayWatch = std::make_unique<AwayWatch>(storage(), console(), clock());
}

}  // namespace mirelux
