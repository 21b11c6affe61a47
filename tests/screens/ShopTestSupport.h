#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/kit/ScreenContext.h"
#include "app/layer/DialogLayer.h"
#include "core/GameState.h"
#include "engine/ListView.h"
#include "engine/Text.h"
#include "screens/ScreenTestSupport.h"
#include "screens/ScreenshotCompare.h"

namespace mirelux::test {

// A tap at the centre of a node, through the normal touch dispatch (the dialogs share
// node names with the cells beneath them, so taps by name would find the cells).
inline void tapOn(GameRun& run, const Node& n) {
  const Vec2 at = n.worldCentre();
  run.script("tap " + std::to_string(at.x) + " " + std::to_string(at.y));
}

// A tap on a button inside the row at `row` of a list, after scrolling that row to the top.
inline void tapInRow(GameRun& run, ListView& list, size_t row, const Node& button) {
  double offset = 0;
  for (size_t i = 0; i < row; ++i) offset += list.items()[i]->contentSize().height + list.itemsMargin();
  list.setScrollOffset(offset);
  tapOn(run, button);
}

inline std::string textOf(Node& root, const std::string& name) { return root.require<Text>(name).getString(); }

// A logged-in returning player on the main island with this gold and these owned things,
// the own island standing in by a probe.
inline void playerWith(GameRun& run, std::int64_t gold, std::vector<FoodEntry> food = {},
                       std::vector<GiftEntry> gifts = {}) {
  toMainIsland(run);
  run.script("login on");
  GameState& gm = run.registry().GM;
  gm.GoldCount = gold;
  gm.FoodData = std::move(food);
  gm.GiftsData = std::move(gifts);
}

// Enters a screen by class name as the game does and lets the fade end.
template <class T>
T* enter(GameRun& run, const std::string& className, const std::vector<std::any>& args = {}) {
  run.screens().switchTo(className, args);
  run.script("wait 1.1");
  return run.screen<T>();
}

// A screenshot of the screen as it stands, compared with its committed reference.
inline void expectLooksLike(GameRun& run, const std::string& reference) {
  const auto shot = std::filesystem::path(MIRELUX_BUILD_DIR) / "test-output" / "screens" / (currentTestName() + ".png");
  run.script("screenshot " + shot.string());
  EXPECT_EQ(compareWithReference(shot, reference), "");
}

}  // namespace mirelux::test
