// Drawing only what changed leaves exactly the pixels a whole draw gives, and draws
// little when little moves.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "backends/headless/HeadlessBackend.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/CompositeActions.h"
#include "engine/ListItem.h"
#include "engine/ListView.h"
#include "engine/MotionActions.h"
#include "engine/PlatformFixture.h"
#include "engine/Sprite.h"
#include "engine/Text.h"

namespace mirelux::test {
namespace {

std::vector<Uint32> pixelsOf(SDL_Surface* s) {
  std::vector<Uint32> out(size_t(s->w) * size_t(s->h));
  for (int y = 0; y < s->h; ++y)
    std::memcpy(&out[size_t(y) * size_t(s->w)], static_cast<Uint8*>(s->pixels) + y * s->pitch, size_t(s->w) * 4);
  return out;
}

// A 450 × 800 frame (0.6 pixels per point, so every picture is scaled): a textured
// background, a noisy picture behind the moving ones and a clipped list.
class PartialRedrawTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    makeDirector(Size{450, 800});
    res().addSpriteSheet("frames.plist");
    backend = std::make_unique<HeadlessBackend>(*director);
    scene = Scene::create();
    auto bg = Sprite::create(res(), "bg.png");
    bg->setPosition(375, 667);
    scene->addChild(bg, -10);
    auto noise = Sprite::create(res(), "noise.png");
    noise->setScale(5.3);
    noise->setPosition(371.3, 601.7);
    scene->addChild(noise, -5);
    list = ListView::create();
    list->setContentSize({300, 260});
    list->setPosition(40.3, 90.2);
    scene->addChild(list);
    for (int i = 0; i < 6; ++i) {
      auto cell = ListItem::create();
      cell->setContentSize({300, 90});
      auto pic = Sprite::create(res(), "noise.png");
      pic->setPosition(60 + i * 7.7, 45);
      cell->addChild(pic);
      cell->addChild(Text::create(res(), "cell " + std::to_string(i), 28));
      list->pushBackCustomItem(cell);
    }
    mover = Sprite::create(res(), "noise.png");
    mover->setPosition(120.4, 700.9);
    mover->setScale(1.7);
    scene->addChild(mover, 3);
    director->runWithScene(scene);
    director->frame(0);
  }
  void TearDown() override {
    list.reset();
    mover.reset();
    label.reset();
    scene.reset();
    backend.reset();
    director.reset();
    PlatformTest::TearDown();
  }
  // Frames of 1/60 s, each drawn by drawChanges; every tenth one is compared with a
  // whole draw of the same stage. Gives the largest share drawn by a partial draw.
  double runAndCompare(int frames, const std::function<void(int)>& eachFrame = {}) {
    double largest = 0;
    int partial = 0;
    for (int i = 0; i < frames; ++i) {
      if (eachFrame) eachFrame(i);
      director->frame(1.0 / 60);
      backend->drawChanges();
      if (director->lastDrawnShare() < 1) {
        ++partial;
        largest = std::max(largest, director->lastDrawnShare());
      }
      if (i % 10 == 9) {
        std::vector<Uint32> changed = pixelsOf(backend->drawChanges());
        std::vector<Uint32> whole = pixelsOf(backend->drawFrame());
        size_t differ = 0;
        for (size_t p = 0; p < whole.size(); ++p) differ += changed[p] != whole[p];
        EXPECT_EQ(differ, 0u) << "pixels that differ from a whole draw after frame " << i;
      }
    }
    EXPECT_GT(partial, frames / 2) << "most frames draw only what changed";
    return largest;
  }

  std::unique_ptr<HeadlessBackend> backend;
  ScenePtr scene;
  std::shared_ptr<ListView> list;
  std::shared_ptr<Sprite> mover;
  std::shared_ptr<Text> label;
};

TEST_F(PartialRedrawTest, EveryKindOfChangeLeavesThePixelsOfAWholeDraw) {
  struct Case {
    const char* what;
    std::function<void()> start;
    std::function<void(int)> eachFrame;
  };
  const std::vector<Case> cases = {
      {"a move over the others",
       [&] {
         mover->runAction(MoveBy::create(1, {157.3, -211.9}));
       },
       {}},
      {"a turn", [&] { mover->runAction(RotateBy::create(1, 97)); }, {}},
      {"a fade", [&] { mover->runAction(FadeTo::create(1, 40)); }, {}},
      {"a growth", [&] { mover->runAction(ScaleTo::create(1, 3.1, 0.7)); }, {}},
      {"a changing picture",
       [&] {
         mover->runAction(
             RepeatForever::create(Animate::create(Animation::fromPattern(res(), "dot%d.png", 1, 3, 0.05))));
       },
       {}},
      {"a text that changes",
       [&] {
         label = Text::create(res(), "", 40);
         label->setPosition(500.5, 1100.2);
         scene->addChild(label, 4);
       },
       [&](int i) { label->setString(std::string(size_t(i % 7 + 1), 'W') + "\n" + std::to_string(i * 37)); }},
      {"a list scrolled under its clip", {}, [&](int i) { list->setScrollOffset(i * 5.3); }},
      {"nodes added, removed and put in front",
       {},
       [&](int i) {
         if (i % 9 == 0) {
           auto s = Sprite::create(res(), "noise.png");
           s->setPosition(300 + i * 3.1, 400 + i * 2.3);
           scene->addChild(s, i % 2 ? -7 : 2);
         }
         if (i % 13 == 12) scene->children().back()->removeFromParent();
         if (i % 11 == 5) mover->setLocalZOrder(mover->localZOrder() == 3 ? -8 : 3);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    backend->drawFrame();
    mover->stopAllActions();
    if (c.start) c.start();
    double largest = runAndCompare(40, c.eachFrame);
    EXPECT_LT(largest, 0.5);
  }
}

TEST_F(PartialRedrawTest, ASmallMoveDrawsLittleAndAStillFrameNothing) {
  backend->drawChanges();
  EXPECT_EQ(director->lastDrawnShare(), 1) << "the first draw is whole";
  backend->drawChanges();
  EXPECT_EQ(director->lastDrawnShare(), 0) << "nothing changed";
  mover->setPosition(mover->position() + Vec2{3, 0});
  backend->drawChanges();
  // The picture is 64 × 48 × 1.7 points, 0.6 pixels each: about 65 × 49 pixels and a
  // few more on each side, out of 450 × 800.
  EXPECT_GT(director->lastDrawnShare(), 0.008);
  EXPECT_LT(director->lastDrawnShare(), 0.012);
  director->markChanged();
  backend->drawChanges();
  EXPECT_EQ(director->lastDrawnShare(), 1) << "a window uncovered is drawn whole";
}

}  // namespace
}  // namespace mirelux::test
