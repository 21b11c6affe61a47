// Every control of a full screen keeps 44 pt (88 design points) from the top and the
// bottom edge, out of the way of a phone's status bar and of its home gesture.
#include <gtest/gtest.h>

#include <algorithm>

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

Box worldBox(const Node& n) {
  const Affine m = n.nodeToWorldTransform();
  const Size s = n.contentSize();
  double lo = 1e9, hi = -1e9;
  for (Vec2 corner : {Vec2{0, 0}, Vec2{s.width, 0}, Vec2{0, s.height}, Vec2{s.width, s.height}}) {
    const double y = m.apply(corner).y;
    lo = std::min(lo, y);
    hi = std::max(hi, y);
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

}  // namespace
}  // namespace mirelux::test
