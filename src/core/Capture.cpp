#include "core/Capture.h"

#include <algorithm>
#include <string>

#include "base/Clock.h"
#include "base/Console.h"
#include "core/DataManager.h"
#include "core/FateJson.h"
#include "core/PrintR.h"
#include "core/Registry.h"

namespace mirelux {

namespace {
const std::string RULE(25, '=');
}

Capture::Capture(Registry& registry) : FateGenerator(registry) {}

Fate& Capture::fate() {
  if (!reg_.GM.fate) reg_.GM.fate = std::make_shared<Fate>();
  return *reg_.GM.fate;
}

void Capture::banner(const char* title, const char* call, std::int64_t foodId, std::int64_t time) {
  Console& c = reg_.console();
  c.line(RULE);
  c.line(title);
  c.line(RULE);
  c.line(std::string("Capture>>>>>>>>>") + call + "(\t" + std::to_string(foodId) + "\t,\t" + std::to_string(time) +
         "\t)");
}

bool Capture::knownFood(const char* call, std::int64_t foodId) {
  if (reg_.tables.ThingsTable.count(foodId)) return true;
  reg_.console().line(std::string("Capture>>>>>>>>>") + call + ": food " + std::to_string(foodId) + " is not in " +
                      THINGS_TABLE_FILE + "; the timeline is left unchanged");
  return false;
}

bool Capture::createFate(std::int64_t foodId, std::int64_t time) {
  banner("     CREATING FATE", "createFate", foodId, time);
  Fate& f = fate();
  if (!knownFood("createFate", foodId)) return false;
  const std::int64_t duration = reg_.tables.ThingsTable.at(foodId).duration;
  f.catbox.push_back(FoodInterval{time, time + duration, true, foodId, false});
  for (int p = 1; p <= PLACE_COUNT; ++p) createFateForPosition(foodId, p, time);
  printCatboxAndPosition(time, 0);
  return true;
}

bool Capture::cutCatbox(std::int64_t t, std::int64_t& oldBegin) {
  auto& box = fate().catbox;
  oldBegin = 0;
  for (FoodInterval& i : box)
    if (i.begin < t && t < i.over) {
      i.over = t;  // ends at the change; begin, state, food and syncing stay
      oldBegin = i.begin;
    }
  return !box.empty();
}

// Keeps the past (intervals that began before t and are over by t) and a stay running
// at t; drops everything drawn from t on and a free interval running at t. The gap up to
// t becomes one free interval.
//
// A stay that ends exactly at t is past: its pet has been there in full and leaves at t,
// so it stays in the timeline for the settlement to credit. (Dropping it would lose the
// visit and its gifts, and leave a hole before the filler when the food running at t began
// after the stay did.)
void Capture::cutPosition(int positionId, std::int64_t t, std::int64_t oldBegin) {
  auto& list = fate().place(positionId);
  std::vector<PlaceInterval> kept;
  kept.reserve(list.size() + 1);
  std::int64_t m = oldBegin;
  for (const PlaceInterval& i : list) {
    const bool past = i.begin < t && i.over <= t;
    const bool runningStay = i.state && i.begin < t && t < i.over;
    if (!past && !runningStay) continue;
    kept.push_back(i);
    m = std::max(m, i.over);
  }
  if (m < t) kept.push_back(PlaceInterval{m, t, false, 0, 0, 0, false});
  list = std::move(kept);
}

std::int64_t Capture::foodLeft(std::int64_t foodId) const {
  for (const FoodEntry& e : reg_.GM.FoodData)
    if (e.foodId == foodId) return e.foodNum;
  return 0;
}

bool Capture::resetFate(std::int64_t foodId, std::int64_t t) {
  banner("     RESETING FATE", "resetFate", foodId, t);
  Fate& f = fate();
  if (!knownFood("resetFate", foodId)) return false;
  const std::int64_t duration = reg_.tables.ThingsTable.at(foodId).duration;

  std::int64_t oldBegin = 0;
  const bool change = cutCatbox(t, oldBegin);
  f.catbox.push_back(FoodInterval{t, t + duration, true, foodId, false});
  for (int p = 1; p <= PLACE_COUNT; ++p) cutPosition(p, t, oldBegin);
  for (int p = 1; p <= PLACE_COUNT; ++p) createFateForPosition(foodId, p, t);

  const std::int64_t after = foodLeft(foodId);
  DataManager& store = *reg_.dataManager;
  DataManager::Change saveThenLog(store);
  store.saveGameState();
  std::shared_ptr<const Fate> shared = reg_.GM.fate;  // the event keeps a copy
  if (change)
    store.changFood_toServer(foodId, after + 1, after, shared, t);
  else
    store.putFood_toServer(foodId, after + 1, after, shared, t);

  if (reg_.debugging()) {
    reg_.console().line("----------------- new fate -----------------");
    print_r(fateToJson(f), reg_.console());
    reg_.console().line("--------------------------------------------");
  }
  return true;
}

}  // namespace mirelux
