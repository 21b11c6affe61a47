/*
 * Checks which pictures and text lines the canvas holds in memory as nodes come, hide, leave or
 * change what they show. Each picture case acts on a Stage, draws between its steps, and is then
 * judged by the pictures held; many also compare byte totals or decode counts along the way. The
 * whole table runs once with full frames and once with only the changes drawn, since both ways
 * must release and keep the same pictures. A separate test changes a label on every frame and
 * follows the bytes its text lines take.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "backends/headless/HeadlessBackend.h"
#include "backends/sdl/SdlCanvas.h"
#include "engine/PlatformFixture.h"
#include "engine/Sprite.h"
#include "engine/Text.h"

namespace mirelux::test {
namespace {

// Bytes at four per pixel: the background takes 4,002,000, red 3,200, blue 40,000 and green
// 14,400. Cases compare exact totals with these, so they must match the sizes of the fixture
// pictures.
constexpr size_t BG = 750 * 1334 * 4, RED = 40 * 20 * 4, BLUE = 100 * 100 * 4, GREEN = 60 * 60 * 4;

// What a case acts on: a scene on sand drawn once, whole or by its changes.
struct Stage {
  Director& director;
  Resources& res;
  HeadlessBackend& backend;
  // Shared ownership keeps the first screen alive after the director has moved to another, which
  // the cases with a replaced screen depend on.
  std::shared_ptr<Scene> scene;
  bool partial;
  SdlCanvas& canvas() { return backend.canvas(); }
  // The director takes a step of no time before the drawing, so a replaced scene can take effect
  // without any animation moving on.
  void draw() {
    director.frame(0);
    partial ? backend.drawChanges() : backend.drawFrame();
  }
  std::shared_ptr<Sprite> add(const std::string& picture, Node* parent = nullptr) {
    auto s = Sprite::create(res, picture);
    s->setPosition(200, 200);
    (parent ? parent : scene.get())->addChild(s);
    return s;
  }
  // The new screen has no sand behind it, so the picture named here is the only one it needs.
  std::shared_ptr<Scene> screenWith(const std::string& picture) {
    auto next = Scene::create();
    auto s = Sprite::create(res, picture);
    s->setPosition(300, 300);
    next->addChild(s);
    return next;
  }
  // The canvas is asked by resolved file path, so this takes a picture file such as frames.png and
  // not the name of a frame within it. The picture must exist, as the result is used without a
  // check.
  bool holds(const std::string& picture) { return canvas().holdsPicture(res.picture(picture)->path.string()); }
};

// The canvas keeps a picture while a node on the stage shows it, drawn or not, and lets
// it go into a bounded cache once none does, the least recently used out first.
class TextureCacheTest : public PlatformTest {};

TEST_F(TextureCacheTest, PicturesAreKeptWhileOnTheStageAndCachedAfter) {
  struct Case {
    const char* what;
    size_t cacheBytes;
    std::function<void(Stage&)> act;
    std::map<std::string, bool> held;
  };
  const std::vector<Case> cases = {
      {"a sprite leaving the stage is released beyond the cache",
       0,
       [](Stage& t) {
         auto s = t.add("red.png");
         t.draw();
         s->removeFromParent();
         t.draw();
         EXPECT_EQ(t.canvas().textureBytes(), BG);
       },
       {{"red.png", false}, {"bg.png", true}}},
      {"within the cache it stays, and coming back costs no decoding",
       SdlCanvas::CACHE_BYTES,
       [](Stage& t) {
         auto s = t.add("red.png");
         t.draw();
         s->removeFromParent();
         t.draw();
         // Counted after the sprite has left, so the comparison below covers only its return.
         const size_t decodes = t.canvas().decodeCount();
         t.scene->addChild(s);
         t.draw();
         EXPECT_EQ(t.canvas().decodeCount(), decodes);
       },
       {{"red.png", true}}},
      {"a hidden sprite keeps its picture, and showing it again costs no decoding",
       0,
       [](Stage& t) {
         auto s = t.add("red.png");
         auto parent = Node::create();
         t.scene->addChild(parent);
         t.add("blue.png", parent.get());
         t.draw();
         const size_t decodes = t.canvas().decodeCount();
         s->setVisible(false);
         parent->setVisible(false);
         // Several draws pass with both sprites hidden, one by itself and one through its parent;
         // a picture dropped for not being drawn would be missed here, as the cache bound is 0.
         for (int i = 0; i < 3; ++i) t.draw();
         EXPECT_TRUE(t.holds("red.png"));
         EXPECT_TRUE(t.holds("blue.png"));
         s->setVisible(true);
         parent->setVisible(true);
         t.draw();
         EXPECT_EQ(t.canvas().decodeCount(), decodes);
       },
       {{"red.png", true}, {"blue.png", true}}},
      {"two sprites share a picture and one leaves",
       0,
       [](Stage& t) {
         auto a = t.add("red.png");
         t.add("red.png");
         t.draw();
         a->removeFromParent();
         t.draw();
         EXPECT_EQ(t.canvas().loadedPictures(), 2u) << "one texture for both";
       },
       {{"red.png", true}}},
      {"a sprite showing another picture lets the old one go",
       0,
       [](Stage& t) {
         auto s = t.add("red.png");
         t.draw();
         s->setTexture("blue.png");
         t.draw();
       },
       {{"red.png", false}, {"blue.png", true}}},
      {"the frames of a sheet are one texture, decoded once",
       0,
       [](Stage& t) {
         t.res.addSpriteSheet("frames.plist");
         auto a = t.add("dot1.png");
         auto b = t.add("dot2.png");
         b->setPositionX(400);
         t.draw();
         // The two are the background and the sheet, although two different frames are showing.
         EXPECT_EQ(t.canvas().loadedPictures(), 2u);
         const size_t decodes = t.canvas().decodeCount();
         // A frame not shown before must come from the texture already loaded, and that texture
         // must outlast the removal of the other sprite.
         a->setSpriteFrame("dot3.png");
         t.draw();
         b->removeFromParent();
         t.draw();
         EXPECT_EQ(t.canvas().decodeCount(), decodes);
       },
       {{"frames.png", true}}},
      {"a screen replaced by another while the game keeps it",
       0,
       [](Stage& t) {
         t.add("red.png");
         t.draw();
         t.director.replaceScene(t.screenWith("blue.png"));
         t.draw();
         t.draw();
         ASSERT_TRUE(t.scene) << "the first screen is kept alive";
         // Being alive is not being on the stage: the old screen still exists, yet its sand and
         // red picture are gone and only blue's 40,000 bytes remain.
         EXPECT_EQ(t.canvas().textureBytes(), BLUE);
       },
       {{"bg.png", false}, {"red.png", false}, {"blue.png", true}}},
      {"coming back to a kept screen within the cache costs no decoding",
       SdlCanvas::CACHE_BYTES,
       [](Stage& t) {
         t.add("red.png");
         t.draw();
         const size_t decodes = t.canvas().decodeCount();
         t.director.replaceScene(t.screenWith("blue.png"));
         t.draw();
         t.director.replaceScene(t.scene);
         t.draw();
         EXPECT_EQ(t.canvas().decodeCount(), decodes + 1) << "blue only";
       },
       {{"bg.png", true}, {"red.png", true}, {"blue.png", true}}},
      {"the least recently used goes first, though it is the larger",
       BLUE,
       [](Stage& t) {
         auto blue = t.add("blue.png");
         auto green = t.add("green.png");
         green->setPositionX(500);
         t.draw();
         blue->removeFromParent();
         t.draw();
         // Blue's 40,000 bytes equal the bound exactly, so a full cache still keeps it.
         EXPECT_TRUE(t.holds("blue.png")) << "within the bound while alone";
         green->removeFromParent();
         t.draw();
         // Together the two would take 54,400 bytes against a bound of 40,000. Dropping either
         // would be enough; blue goes because it left the stage first.
         EXPECT_EQ(t.canvas().textureBytes(), BG + GREEN);
       },
       {{"blue.png", false}, {"green.png", true}}},
      {"a hidden sprite leaving changes no pixel and is released all the same",
       0,
       [](Stage& t) {
         auto s = t.add("red.png");
         t.draw();
         s->setVisible(false);
         t.draw();
         s->removeFromParent();
         t.draw();
         // Only drawing by changes can have a share of nothing; the sprite was already hidden in
         // the draw before, so its removal alters no pixel.
         if (t.partial) {
           EXPECT_EQ(t.director.lastDrawnShare(), 0);
         }
       },
       {{"red.png", false}, {"bg.png", true}}},
  };
  for (bool partial : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (partial ? " (drawing the changes)" : " (drawing whole frames)"));
      // Each case gets a fresh director and canvas, so no picture or decode count carries over
      // from the case before. The backend refers to the director and has to be made after it.
      makeDirector(Director::DESIGN_SIZE);
      HeadlessBackend backend(*director);
      // Set before the first draw, so the bound holds for everything the case loads.
      backend.canvas().setCacheBytes(c.cacheBytes);
      Stage stage{*director, res(), backend, runSceneOnSand(), partial};
      c.act(stage);
      for (const auto& [picture, held] : c.held) EXPECT_EQ(stage.holds(picture), held) << picture;
      EXPECT_TRUE(errors.empty()) << errors.front();
    }
  }
}

// A counter that shows a new number every frame makes a new text line each time: the
// lines are kept up to a bound of bytes, the least recently drawn let go first (not
// every line at once), so the memory stays bounded.
TEST_F(TextureCacheTest, TextLinesAreKeptUpToABoundLeastRecentlyDrawnOut) {
  HeadlessBackend backend(*director);
  SdlCanvas& canvas = backend.canvas();
  auto scene = runSceneOnSand();
  auto label = Text::create(res(), "Gold", 60);
  label->setPosition(375, 900);
  scene->addChild(label);
  auto counter = Text::create(res(), "0", 60);
  counter->setPosition(375, 600);
  scene->addChild(counter);
  // Starts at the largest value so that the first measured total replaces it.
  size_t most = 0, leastOnceFull = SIZE_MAX;
  bool full = false;
  for (int i = 1; i <= 300; ++i) {
    // Every step gives a different number, from 7919 up to 2375700, so no earlier line can be used
    // again, while the other label stays the same throughout.
    counter->setString("counter " + std::to_string(i * 7919));
    director->frame(1.0 / 60);
    backend.drawChanges();
    most = std::max(most, canvas.textBytes());
    // Measured before the flag is updated, so the low point counts only frames after the one that
    // first passed half the bound.
    if (full) leastOnceFull = std::min(leastOnceFull, canvas.textBytes());
    full = full || canvas.textBytes() > SdlCanvas::TEXT_BYTES / 2;
  }
  // If half the bound were never passed, the low point would keep its starting value and the check
  // on it below would pass without testing anything.
  ASSERT_TRUE(full) << "the case makes more lines than the bound holds";
  // A line here is about 140 KB: beyond the bound, at most the lines of this frame and
  // the one before, which stay.
  EXPECT_LE(most, SdlCanvas::TEXT_BYTES + 4 * 160 * 1024);
  // Emptying everything at the bound would leave only the lines just drawn, and the low point
  // would show that drop.
  EXPECT_GE(leastOnceFull, SdlCanvas::TEXT_BYTES / 2) << "the least recently drawn go, not every line at once";
  EXPECT_LE(canvas.textLines(), 512u);
}

}  // namespace
}  // namespace mirelux::test
