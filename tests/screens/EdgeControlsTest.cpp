// Every control of a full screen keeps 44 pt (88 design points) from the top and the
// bottom edge, out of the way of a phone's status bar and of its home gesture.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/layer/DialogLayer.h"
#include "app/layer/FeedingLayer.h"
#include "app/scenes/ItemCell.h"
#include "app/scenes/OwnIsland.h"
#include "app/scenes/PackageScene.h"
#include "app/scenes/PresentCell.h"
#include "app/scenes/ShopCell.h"
#include "app/scenes/ShopScene.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/ListView.h"
#include "screens/ShopTestSupport.h"

namespace mirelux::test {
namespace {

constexpr double EDGE = 88;

struct Box {
  double bottom, top;
};

Box worldBox(const Node& n, bool across = false) {
  const Affine m = n.nodeToWorldTransform();
  const Size s = n.contentSize();
  double lo = 1e9, hi = -1e9;
  for (Vec2 corner : {Vec2{0, 0}, Vec2{s.width, 0}, Vec2{0, s.height}, Vec2{s.width, s.height}}) {
    const Vec2 w = m.apply(corner);
    lo = std::min(lo, across ? w.x : w.y);
    hi = std::max(hi, across ? w.x : w.y);
  }
  return {lo, hi};
}

// The buttons and lists of a screen, shown or not (a corner panel may open later). A
// list's cells scroll inside its box, so the list stands for them.
void controls(const Node& n, std::vector<const Node*>& out) {
  const bool list = dynamic_cast<const ListView*>(&n) != nullptr;
  if (list || dynamic_cast<const Button*>(&n)) out.push_back(&n);
  if (list) return;
  for (const auto& c : n.children()) controls(*c, out);
}

TEST(EdgeControls, EveryButtonAndListOfAScreenKeepsClearOfTheTopAndBottomEdges) {
  for (const char* screen : {"MainIsland", "OwnIsland", "MapScene", "ShopScene", "PackageScene"}) {
    SCOPED_TRACE(screen);
    GameRun run(freshOptions(returning()));
    playerWith(run, 100, {{1, 2}}, {{13, 1}});
    run.screens().switchTo(screen);
    run.script("wait 1.1");
    ASSERT_NE(run.running(), nullptr);
    const double height = run.director().visibleSize().height;
    std::vector<const Node*> found;
    controls(*run.running(), found);
    EXPECT_GE(found.size(), 2u);
    for (const Node* n : found) {
      const Box b = worldBox(*n);
      EXPECT_GE(b.bottom, EDGE) << n->name() << " sits " << b.bottom << " points above the bottom edge";
      EXPECT_LE(b.top, height - EDGE) << n->name() << " reaches " << height - b.top << " points below the top edge";
    }
  }
}

// The buttons of the dialogs are drawn at least as large as a finger's target each way,
// rather than leaning on the padding of the hit box.
TEST(EdgeControls, EveryButtonOfADialogIsDrawnAFullTarget) {
  GameRun run(freshOptions(returning()));
  playerWith(run, 100, {{1, 2}, {2, 1}}, {{13, 3}});
  // Measured while each dialog is open: its screen goes when the next one comes.
  struct Measured {
    std::string what;
    double width, height;
  };
  std::vector<Measured> buttons;
  auto collect = [&](const char* dialog, const Node& root) {
    std::vector<const Node*> found;
    controls(root, found);
    for (const Node* n : found) {
      const Box tall = worldBox(*n), wide = worldBox(*n, true);
      buttons.push_back({std::string(dialog) + " " + n->name(), wide.top - wide.bottom, tall.top - tall.bottom});
    }
  };
  auto* shop = enter<ShopScene>(run, "ShopScene");
  ASSERT_NE(shop, nullptr);
  tapOn(run, shop->cells().at(1)->buyButton());
  ASSERT_NE(shop->openDialog(), nullptr);
  collect("purchase", shop->openDialog()->content());

  auto* warehouse = enter<PackageScene>(run, "PackageScene");
  ASSERT_NE(warehouse, nullptr);
  tapOn(run, warehouse->itemCells().at(0)->useButton());
  ASSERT_NE(warehouse->openDialog(), nullptr);
  collect("use", warehouse->openDialog()->content());
  run.script("back\ntap btn_present");
  tapOn(run, warehouse->presentCells().at(0)->sellButton());
  ASSERT_NE(warehouse->openDialog(), nullptr);
  collect("sale", warehouse->openDialog()->content());

  auto* island = enter<OwnIsland>(run, OwnIsland::CLASS_NAME);
  ASSERT_NE(island, nullptr);
  island->Feeding();
  ASSERT_NE(island->feedingLayer(), nullptr);
  collect("food choice", *island->feedingLayer());

  EXPECT_EQ(buttons.size(), 17u);
  for (const Measured& b : buttons) {
    EXPECT_GE(b.width, Button::MIN_TARGET - 1e-9) << b.what;
    EXPECT_GE(b.height, Button::MIN_TARGET - 1e-9) << b.what;
  }
}

}  // namespace
}  // namespace mirelux::test
