#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/kit/ScreenContext.h"
#include "app/scenes/OwnIsland.h"
#include "core/DataManager.h"
#include "core/GameState.h"
#include "core/StateSnapshot.h"
#include "engine/Button.h"
#include "engine/SceneClasses.h"
#include "engine/Sprite.h"
#include "screens/ScreenTestSupport.h"

namespace mirelux::test {

// A stay of `pet` at a place over [begin, over), leaving one gift 1.
inline PlaceInterval stayOf(std::int64_t begin, std::int64_t over, std::int64_t pet) {
  return {begin, over, true, pet, 1, 1, false};
}
inline PlaceInterval freeOf(std::int64_t begin, std::int64_t over) { return {begin, over, false, 0, 0, 0, false}; }
inline FoodInterval foodOf(std::int64_t begin, std::int64_t over, std::int64_t food) {
  return {begin, over, true, food, false};
}

// A snapshot with the given pets at places 1 to 5 (0: empty) and food in the box (0: none).
inline StateSnapshot snapshotOf(std::vector<std::int64_t> pets, std::int64_t food) {
  StateSnapshot s;
  for (size_t i = 0; i < pets.size(); ++i)
    if (pets[i] != 0) s.places[i] = {true, pets[i], 1, 1};
  if (food != 0) s.catbox = {true, food};
  return s;
}

// Through the loading screen and the main island to a new own island, as the map and the
// main island's swipe enter it (the shop and the warehouse stand in as probes). The run
// then stands 1.1 s into the island, its fade over.
inline OwnIsland* toOwnIsland(GameRun& run) {
  toMainIsland(run);
  run.screens().switchTo(OwnIsland::CLASS_NAME);
  run.script("wait 1.1");
  return run.screen<OwnIsland>();
}

// The shop as a probe, whether or not the game registers its own: these tests look at
// what the own island hands the shop, not at the shop.
inline void standInShop(GameRun& run) { run.screenClasses().add<ProbeScreen>("ShopScene"); }

inline Sprite& placeSprite(GameRun& run, int place) { return run.node<Sprite>("sp_pos" + std::to_string(place)); }

// The picture the cat box button shows (normal and pressed alike, else a mismatch note).
inline std::string boxPicture(GameRun& run) {
  auto& box = run.node<Button>("btn_catbox");
  if (box.normalPicture() != box.pressedPicture()) return box.normalPicture() + " / " + box.pressedPicture();
  return box.normalPicture();
}

// The event log's records of that name.
inline std::vector<nlohmann::json> eventsNamed(GameRun& run, const std::string& name) {
  std::vector<nlohmann::json> out;
  for (const auto& r : run.registry().dataManager->SyncData())
    if (r.fields.value("name", "") == name) out.push_back(r.fields);
  return out;
}

}  // namespace mirelux::test
