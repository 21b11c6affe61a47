/*
 * Checks how many nodes show each picture, how holds extend that count to trees off the stage, and
 * how a cache drops pictures by it. The two table tests rebuild the engine for each row, let the
 * row's function act on a scene that is already running, then compare the counts listed in the
 * row. The animation test watches the running number of ended uses instead, because a count that
 * falls to 0 and comes back looks unchanged at the end. The cache test needs no engine: it drives
 * a use count and a cache by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/Button.h"
#include "engine/CompositeActions.h"
#include "engine/ImageView.h"
#include "engine/LoadingBar.h"
#include "engine/Panel.h"
#include "engine/PictureCache.h"
#include "engine/PictureHold.h"
#include "engine/PlatformFixture.h"
#include "engine/Sprite.h"

namespace mirelux::test {
namespace {

// Which pictures the nodes on the stage count as in use, as they come and go.
class PictureUseTest : public PlatformTest {
 protected:
  // The base call comes first because it makes the director that res() reads. The sheet is
  // registered before any case asks for a "dot" frame, and a frame of 0 seconds runs with the
  // scene before the case acts, so no animation time has passed.
  void SetUp() override {
    PlatformTest::SetUp();
    res().addSpriteSheet("frames.plist");
    scene = Scene::create();
    director->runWithScene(scene);
    director->frame(0);
  }
  // The fixture lets go of its scene before the director goes, since the scene's nodes were
  // created with the director's resources. The table loops also call this between rows, so it has
  // to work more than once in a test.
  void TearDown() override {
    scene.reset();
    PlatformTest::TearDown();
  }
  // Counts are kept by file path, so the name is resolved to its picture first. The lookup is
  // dereferenced unchecked, so a table may name just pictures that the fixtures have.
  int uses(const std::string& picture) { return res().pictureUse().uses(res().picture(picture)->path.string()); }
  std::shared_ptr<Sprite> sprite(const std::string& picture) { return Sprite::create(res(), picture); }
  std::shared_ptr<Scene> scene;
};

// What a case acts on.
struct Stage {
  // Both references belong to the current row's engine. A Stage must therefore be made after
  // SetUp() and be gone before the next TearDown(), which the loop body's scope sees to.
  Director& director;
  Resources& res;
  std::shared_ptr<Scene> scene;
  Node::Ptr keep;  // a node the case keeps alive off the stage
  std::shared_ptr<Sprite> sprite(const std::string& picture) { return Sprite::create(res, picture); }
  int uses(const std::string& picture) { return res.pictureUse().uses(res.picture(picture)->path.string()); }
};

TEST_F(PictureUseTest, NodesCountTheirPicturesWhileOnTheStage) {
  struct Case {
    const char* what;
    std::function<void(Stage&)> act;
    // The expected count for each picture once the action is done. A picture that is not listed is
    // not checked, so one that should have left needs an explicit 0.
    std::map<std::string, int> uses;
  };
  const std::vector<Case> cases = {
      {"a sprite made and never added", [](auto& t) { t.keep = t.sprite("red.png"); }, {{"red.png", 0}}},
      {"a sprite on the stage", [](auto& t) { t.scene->addChild(t.sprite("red.png")); }, {{"red.png", 1}}},
      {"a sprite added and removed",
       [](auto& t) {
         auto s = t.sprite("red.png");
         t.scene->addChild(s);
         s->removeFromParent();
       },
       {{"red.png", 0}}},
      {"a sprite under a node that comes onto the stage later, and leaves with it",
       [](auto& t) {
         // The sprite joins its parent while both are off the stage, so its count can rise only
         // when the parent is added. Blue stays at 1 to show that removing one branch leaves its
         // siblings' counts alone.
         auto parent = Node::create();
         parent->addChild(t.sprite("red.png"));
         t.scene->addChild(parent);
         t.scene->addChild(t.sprite("blue.png"));
         EXPECT_EQ(t.uses("red.png"), 1);
         parent->removeFromParent();
       },
       {{"red.png", 0}, {"blue.png", 1}}},
      {"a hidden sprite, and one under a hidden parent, stay in use",
       [](auto& t) {
         auto s = t.sprite("red.png");
         s->setVisible(false);
         t.scene->addChild(s);
         auto parent = Node::create();
         parent->setVisible(false);
         parent->addChild(t.sprite("blue.png"));
         t.scene->addChild(parent);
       },
       {{"red.png", 1}, {"blue.png", 1}}},
      {"two sprites share a picture and one leaves",
       [](auto& t) {
         auto a = t.sprite("red.png");
         t.scene->addChild(a);
         t.scene->addChild(t.sprite("red.png"));
         // The count is per node, not per picture: 2 here, and 1 after the first sprite leaves.
         EXPECT_EQ(t.uses("red.png"), 2);
         a->removeFromParent();
       },
       {{"red.png", 1}}},
      {"a sprite on the stage shows another picture",
       [](auto& t) {
         auto s = t.sprite("red.png");
         t.scene->addChild(s);
         s->setTexture("blue.png");
       },
       {{"red.png", 0}, {"blue.png", 1}}},
      {"a sprite off the stage shows another picture, then comes on",
       [](auto& t) {
         auto s = t.sprite("red.png");
         // Off the stage the change moves no count. Entry counts what the sprite shows at that
         // moment, which is blue.
         s->setTexture("blue.png");
         t.scene->addChild(s);
       },
       {{"red.png", 0}, {"blue.png", 1}}},
      {"the frames of one sheet count for the sheet's picture",
       [](auto& t) {
         // The sheet's count goes to 1 with a, to 2 with b, stays at 2 when a changes to another
         // frame of the sheet, and falls to 1 when b turns to red.
         auto a = Sprite::create(t.res);
         a->setSpriteFrame("dot1.png");
         t.scene->addChild(a);
         auto b = t.sprite("dot2.png");
         t.scene->addChild(b);
         a->setSpriteFrame("dot3.png");
         b->setTexture("red.png");
       },
       {{"frames.png", 1}, {"red.png", 1}}},
      {"a button counts its normal, pressed and disabled pictures",
       [](auto& t) {
         t.scene->addChild(Button::create(t.res, "red.png", "blue.png", "green.png"));
         // The first button gives red, blue and green 1 each. This one raises red to 2, then blue
         // to 2 with its pressed picture, and the empty normal name brings red back to 1.
         auto b = Button::create(t.res, "red.png");
         t.scene->addChild(b);
         b->loadTexturePressed("blue.png");
         b->loadTextureNormal("");
       },
       {{"red.png", 1}, {"blue.png", 2}, {"green.png", 1}}},
      {"an image, a panel's background and a loading bar",
       [](auto& t) {
         auto image = ImageView::create(t.res);
         image->loadTexture("red.png");
         auto panel = Panel::create(t.res);
         panel->setBackgroundImage("blue.png");
         auto bar = LoadingBar::create(t.res);
         bar->loadTexture("green.png");
         // The list is typed because the three pointers have different types. All three nodes
         // enter with their first pictures, so the two changes that follow must end a use on the
         // stage as well as begin one.
         for (Node::Ptr n : std::initializer_list<Node::Ptr>{image, panel, bar}) t.scene->addChild(n);
         image->loadFrame("dot1.png");
         panel->setBackgroundImage("");
       },
       {{"red.png", 0}, {"blue.png", 0}, {"green.png", 1}, {"frames.png", 1}}},
      {"a screen replaced by another while the game keeps it",
       [](auto& t) {
         t.scene->addChild(t.sprite("red.png"));
         auto next = Scene::create();
         next->addChild(t.sprite("blue.png"));
         // The new screen comes on with the next frame. The old one is still owned by the Stage
         // and the fixture, so red's 0 comes from leaving the stage and not from the sprite being
         // destroyed.
         t.director.replaceScene(next);
         t.director.frame(0);
         EXPECT_NE(t.scene, nullptr) << "the first screen is alive";
       },
       {{"red.png", 0}, {"blue.png", 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The test framework has already run SetUp() once. Tearing down and setting up again gives
    // each row a fresh director, so no count carries over from the row before.
    TearDown();
    SetUp();
    Stage stage{*director, res(), scene, nullptr};
    c.act(stage);
    for (const auto& [picture, n] : c.uses) EXPECT_EQ(uses(picture), n) << picture;
  }
}

// A tree made ahead of its entry, held: its pictures count as if it were on the stage,
// follow what it shows and holds meanwhile, and the stage takes the count over.
TEST_F(PictureUseTest, AHeldTreeCountsItsPicturesBeforeTheStage) {
  // Member order matters: t is set before red, whose initializer uses it, and hold comes last so
  // that it is destroyed first, while the tree it holds is still there.
  struct Held {
    explicit Held(Stage& stage) : t(stage) {}
    Stage& t;
    Node::Ptr tree = Node::create();
    std::shared_ptr<Sprite> red = t.sprite("red.png");
    PictureHold hold;
  };
  struct Case {
    const char* what;
    std::function<void(Held&)> act;
    std::map<std::string, int> uses;
  };
  const std::vector<Case> cases = {
      {"a held tree, none of it on the stage, with a sheet's frame and a button's three pictures",
       [](Held& h) {
         auto framed = Sprite::create(h.t.res);
         framed->setSpriteFrame("dot1.png");
         auto inner = Node::create();
         inner->addChild(framed);
         inner->addChild(Button::create(h.t.res, "blue.png", "green.png", "dot2.png"));
         h.tree->addChild(inner);
         // The hold is taken after the tree is complete, so it has to find nodes that are already
         // nested. The sheet counts 2: once for the framed sprite and once for the button's
         // disabled picture "dot2.png".
         h.hold = PictureHold(h.tree);
       },
       {{"red.png", 1}, {"blue.png", 1}, {"green.png", 1}, {"frames.png", 2}}},
      {"the same tree not held", [](Held&) {}, {{"red.png", 0}}},
      {"held, then on the stage: counted once, and kept there after the hold goes",
       [](Held& h) {
         h.hold = PictureHold(h.tree);
         h.t.scene->addChild(h.tree);
         EXPECT_EQ(h.t.uses("red.png"), 1) << "counted once while held and on the stage";
         h.hold.release();
       },
       {{"red.png", 1}}},
      {"a held screen entering through the director keeps its pictures throughout",
       [](Held& h) {
         auto next = Scene::create();
         next->addChild(h.tree);
         // The hold is on the incoming scene, not on the tree inside it. Red must count 1 before
         // the director's frame brings the scene in and still 1 after, and the ending count is
         // read just before the release so that it measures the release alone.
         h.hold = PictureHold(next);
         h.t.director.replaceScene(next);
         EXPECT_EQ(h.t.uses("red.png"), 1);
         h.t.director.frame(0);
         EXPECT_TRUE(next->isRunning());
         const unsigned long endings = h.t.res.pictureUse().endings();
         h.hold.release();
         EXPECT_EQ(h.t.res.pictureUse().endings(), endings) << "no use ended";
       },
       {{"red.png", 1}}},
      {"released off the stage", [](Held& h) { PictureHold(h.tree).release(); }, {{"red.png", 0}}},
      {"a hold that goes out of scope", [](Held& h) { PictureHold scoped(h.tree); }, {{"red.png", 0}}},
      {"held, on the stage and off it again: still held",
       [](Held& h) {
         h.hold = PictureHold(h.tree);
         h.t.scene->addChild(h.tree);
         h.tree->removeFromParent();
         EXPECT_EQ(h.t.uses("red.png"), 1);
         // Assigning an empty hold gives up the old one. With the tree already off the stage,
         // nothing else keeps red in use.
         h.hold = PictureHold();
       },
       {{"red.png", 0}}},
      {"a held node shows another picture, and another frame of a sheet",
       [](Held& h) {
         h.hold = PictureHold(h.tree);
         h.red->setTexture("blue.png");
         auto framed = Sprite::create(h.t.res);
         // The sprite joins the held tree with no picture and gets its frame afterwards, so the
         // count must follow changes inside the tree and not just what was there when the hold was
         // taken.
         h.tree->addChild(framed);
         framed->setSpriteFrame("dot1.png");
         const unsigned long endings = h.t.res.pictureUse().endings();
         framed->setSpriteFrame("dot3.png");
         EXPECT_EQ(h.t.res.pictureUse().endings(), endings) << "a frame of the same sheet ends no use";
       },
       {{"red.png", 0}, {"blue.png", 1}, {"frames.png", 1}}},
      {"nodes added to a held tree count, nodes taken out stop",
       [](Held& h) {
         h.hold = PictureHold(h.tree);
         auto branch = Node::create();
         branch->addChild(h.t.sprite("blue.png"));
         h.tree->addChild(branch);
         h.tree->addChild(h.t.sprite("green.png"));
         h.red->removeFromParent();
         // Red is still alive when the counts are checked, so its 0 shows that leaving the tree
         // ended the use, not destruction.
         h.t.keep = h.red;
       },
       {{"red.png", 0}, {"blue.png", 1}, {"green.png", 1}}},
      {"a tree held twice (itself and a branch) stays held until both go",
       [](Held& h) {
         h.hold = PictureHold(h.tree);
         // Red is now held through the tree and by itself, yet counts once. Releasing the tree's
         // hold leaves this one, and moving it into h.hold must neither end the use nor leave a
         // second hold behind.
         PictureHold branch(h.red);
         h.hold.release();
         EXPECT_EQ(h.t.uses("red.png"), 1);
         h.hold = std::move(branch);
         EXPECT_FALSE(branch.holds());  // NOLINT(bugprone-use-after-move): a moved hold holds nothing
         EXPECT_EQ(h.t.uses("red.png"), 1);
         h.hold.release();
       },
       {{"red.png", 0}}},
      {"a held branch taken out of its tree stays held",
       [](Held& h) {
         h.hold = PictureHold(h.red);
         h.red->removeFromParent();
       },
       {{"red.png", 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    Stage stage{*director, res(), scene, nullptr};
    {
      // The counts are checked inside this scope, because the end of Held drops its hold. The
      // scope also closes before the Stage and the engine go.
      Held held(stage);
      held.tree->addChild(held.red);
      c.act(held);
      for (const auto& [picture, n] : c.uses) EXPECT_EQ(uses(picture), n) << picture;
    }
  }
}

// A frame animation moves between frames of one sheet: its picture never stops being in
// use, so a backend has nothing to look at again.
TEST_F(PictureUseTest, AFrameAnimationNeverEndsItsSheetsUse) {
  auto s = Sprite::create(res());
  scene->addChild(s);
  s->runAction(RepeatForever::create(Animate::create(Animation::fromPattern(res(), "dot%d.png", 1, 3, 0.05))));
  // This frame runs before the baseline is read, so whatever starting the action does to the uses
  // is left out of the comparison.
  director->frame(0);
  const unsigned long endings = res().pictureUse().endings();
  // At 0.05 seconds a frame, one second passes about 20 frame changes, including several wraps
  // from "dot3.png" back to "dot1.png".
  run(1);
  EXPECT_EQ(res().pictureUse().endings(), endings);
  EXPECT_EQ(uses("frames.png"), 1);
  s->removeFromParent();
  // Removal ends exactly one use, which also shows that the number compared above does move when a
  // use really ends.
  EXPECT_EQ(res().pictureUse().endings(), endings + 1);
  EXPECT_EQ(res().pictureUse().picturesInUse(), 0u);
}

// The cache a canvas keeps: what is in use stays whatever the bound; of the rest the
// least recently used goes first once the bound is passed; a picture used while no node
// shows it (drawn off the stage) goes into the cache too.
TEST(PictureCache, KeepsWhatIsInUseAndTheRestUpToItsBound) {
  PictureUse use;
  const Picture big{"big.png", "/p/big.png", 100, 100}, small{"small.png", "/p/small.png", 10, 10},
      loose{"loose.png", "/p/loose.png", 50, 50};
  // Each size is width times height times 4 bytes: 100 × 100 × 4 = 40000, 10 × 10 × 4 = 400 and 50
  // × 50 × 4 = 10000.
  const std::size_t BIG = 40000, SMALL = 400, LOOSE = 10000;
  PictureCache cache(use, BIG);
  use.hold(big);
  use.hold(small);
  cache.used("/p/big.png", BIG);
  cache.used("/p/small.png", SMALL);
  EXPECT_TRUE(cache.frameBegins().empty());
  cache.setBound(0);
  EXPECT_TRUE(cache.frameBegins().empty()) << "in use: kept whatever the bound";
  // The bound weighs just the pictures out of use. Once big is dropped they come to 40000, exactly
  // the bound, so big stays, and small's 400 does not count while it is held.
  cache.setBound(BIG);
  use.drop(big);
  EXPECT_TRUE(cache.frameBegins().empty()) << "within the bound";
  use.drop(small);
  // Out of use there are now 40000 + 400 + 10000 = 50400 bytes, over the bound of 40000. Big left
  // use a frame before small did, so it goes first, and the 10400 left fit.
  cache.used("/p/loose.png", LOOSE);  // drawn by no node on the stage
  EXPECT_EQ(cache.frameBegins(), (std::vector<std::string>{"/p/big.png"})) << "the least recently used, though larger";
  EXPECT_EQ(cache.bytes(), SMALL + LOOSE);
  cache.setBound(0);
  auto rest = cache.frameBegins();  // both last used in the same frame
  // Nothing ranks two pictures last used in the same frame, so the result is sorted before it is
  // compared.
  std::sort(rest.begin(), rest.end());
  EXPECT_EQ(rest, (std::vector<std::string>{"/p/loose.png", "/p/small.png"}));
  EXPECT_EQ(cache.pictures(), 0u);
  EXPECT_EQ(cache.bytes(), 0u);
}

}  // namespace
}  // namespace mirelux::test
