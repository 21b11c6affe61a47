/*
 * Draws scene changes with the headless backend and reads single pixels back to see how far a
 * transition has come. Each test runs a red scene, replaces it with a blue one and samples the
 * picture at chosen moments. The last test checks the tile sizes of the tiled fade as plain
 * arithmetic, without a director or a backend.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "backends/headless/HeadlessBackend.h"
#include "engine/ImageView.h"
#include "engine/PlatformFixture.h"
#include "engine/Transition.h"

namespace mirelux::test {
namespace {

// The colour at a design point of the drawn frame (origin lower left).
std::vector<int> colourAt(SDL_Surface* s, int x, int y) {
  // Converting to RGBA32 fixes the byte order as red, green, blue, alpha whatever the surface's
  // own format is. The row is flipped because surfaces start at the top: y 0 reads the last row.
  // The point must lie inside the surface; only the converted copy is freed.
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  auto* p = static_cast<Uint8*>(c->pixels) + (c->h - 1 - y) * c->pitch + x * 4;
  std::vector<int> col{p[0], p[1], p[2]};
  SDL_FreeSurface(c);
  return col;
}

ScenePtr filled(Resources& resources, const std::string& picture) {
  auto s = Scene::create();
  auto img = ImageView::create(resources);
  img->loadTexture(picture);
  img->setContentSize({750, 1334});
  img->setPosition(375, 667);
  s->addChild(img);
  return s;
}

class TransitionDrawTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    backend = std::make_unique<HeadlessBackend>(*director);
    director->runWithScene(filled(res(), "red.png"));
    director->frame(0);
  }
  void TearDown() override {
    // The backend was built on the director, so it goes before the base fixture takes the director
    // down.
    backend.reset();
    PlatformTest::TearDown();
  }
  std::unique_ptr<HeadlessBackend> backend;
};

TEST_F(TransitionDrawTest, AFadeGoesThroughWhite) {
  director->replaceScene(filled(res(), "blue.png"), Transition::fade(1.0));
  // A frame of no length puts the transition in place at its start, so the first picture is still
  // the old scene.
  director->frame(0);
  const std::vector<int> red{255, 0, 0}, white{255, 255, 255}, blue{0, 0, 255};
  EXPECT_EQ(colourAt(backend->drawFrame(), 375, 667), red);
  run(0.5);
  EXPECT_EQ(colourAt(backend->drawFrame(), 375, 667), white);
  // At three quarters the picture is halfway from white to blue: red has dropped from 255 to about
  // 128, while blue is 255 at both ends.
  run(0.25);
  auto mid = colourAt(backend->drawFrame(), 375, 667);
  EXPECT_NEAR(mid[0], 128, 2);
  EXPECT_NEAR(mid[2], 255, 1);
  run(0.25);
  EXPECT_EQ(colourAt(backend->drawFrame(), 375, 667), blue);
}

TEST_F(TransitionDrawTest, TheTiledFadeRunsFromTheTopRightToTheBottomLeft) {
  director->replaceScene(filled(res(), "blue.png"), Transition::tiledFadeBottomLeft(1.5));
  director->frame(0);
  const std::vector<int> red{255, 0, 0}, blue{0, 0, 255};
  run(0.75);
  SDL_Surface* s = backend->drawFrame();
  EXPECT_EQ(colourAt(s, 740, 1320), blue);  // the top-right tiles are gone
  EXPECT_EQ(colourAt(s, 25, 25), red);      // the bottom-left ones still stand
  run(0.75);
  EXPECT_EQ(colourAt(backend->drawFrame(), 25, 25), blue);
  EXPECT_FALSE(director->inTransition());
}

TEST(TileScale, ShrinksEachTileOnceInOrderOfDistance) {
  const int cols = 15, rows = 27;
  // The bottom-left tile is never smaller than the top-right one, and a tile never smaller than
  // its right neighbour. By half-time the top-right tile has gone completely, while the
  // bottom-left one lasts until the end.
  for (double p : {0.0, 0.2, 0.5, 0.8}) {
    EXPECT_GE(tileScale(0, 0, cols, rows, p), tileScale(cols - 1, rows - 1, cols, rows, p));
    EXPECT_GE(tileScale(3, 4, cols, rows, p), tileScale(4, 4, cols, rows, p));
  }
  EXPECT_EQ(tileScale(cols - 1, rows - 1, cols, rows, 0), 1.0);
  EXPECT_EQ(tileScale(0, 0, cols, rows, 1), 0.0);
  EXPECT_EQ(tileScale(cols - 1, rows - 1, cols, rows, 0.5), 0.0);
}

}  // namespace
}  // namespace mirelux::test
