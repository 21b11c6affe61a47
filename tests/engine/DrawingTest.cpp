#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "backends/headless/HeadlessBackend.h"
#include "backends/sdl/SdlCanvas.h"
#include "backends/sdl/SdlFonts.h"
#include "engine/ImageView.h"
#include "engine/ListItem.h"
#include "engine/ListView.h"
#include "engine/PlatformFixture.h"
#include "engine/Sprite.h"
#include "engine/Text.h"

namespace mirelux::test {
namespace {

// What the shared canvas draws, read back from the headless backend's picture.
class DrawingTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    backend = std::make_unique<HeadlessBackend>(*director);
    scene = runSceneOnSand();
  }
  void TearDown() override {
    scene.reset();
    backend.reset();
    PlatformTest::TearDown();
  }
  std::vector<int> at(int x, int y) {
    SDL_Surface* s = backend->drawFrame();
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    auto* p = static_cast<Uint8*>(c->pixels) + (c->h - 1 - y) * c->pitch + x * 4;
    std::vector<int> col{p[0], p[1], p[2]};
    SDL_FreeSurface(c);
    return col;
  }
  std::shared_ptr<Sprite> red(Vec2 at) {
    auto s = Sprite::create(res(), "red.png");  // 40 × 20
    s->setPosition(at);
    scene->addChild(s);
    return s;
  }
  std::unique_ptr<HeadlessBackend> backend;
  ScenePtr scene;
  const std::vector<int> RED{255, 0, 0}, SAND{246, 227, 180};
};

TEST_F(DrawingTest, ATurnedPictureStandsUpright) {
  auto s = red({300, 300});
  s->setRotation(90);  // clockwise: 20 wide, 40 high
  EXPECT_EQ(at(300, 316), RED);
  EXPECT_EQ(at(316, 300), SAND);
  s->setRotation(45);
  EXPECT_EQ(at(300, 300), RED);
  EXPECT_EQ(at(318, 300), SAND);  // a corner of the upright box is empty once turned
}

TEST_F(DrawingTest, ScaleFlipAndOpacityPassDownTheTree) {
  auto parent = Node::create();
  parent->setPosition(100, 100);
  parent->setScale(2, 1);
  parent->setOpacity(127.5);
  scene->addChild(parent);
  auto s = Sprite::create(res(), "red.png");
  s->setPosition(50, 50);  // world (200, 150), 80 × 20 after the parent's scale
  parent->addChild(s);
  auto half = at(235, 150);
  EXPECT_NEAR(half[0], (255 + 246) / 2, 2);
  EXPECT_NEAR(half[1], 227 / 2, 2);
  EXPECT_EQ(at(245, 150), SAND);
  parent->setOpacity(255);
  s->setFlippedX(true);
  EXPECT_EQ(at(165, 150), RED);
  s->setVisible(false);
  EXPECT_EQ(at(200, 150), SAND);
}

TEST_F(DrawingTest, AListShowsOnlyWhatLiesInsideItsBox) {
  auto list = ListView::create();
  list->setContentSize({100, 100});
  list->setPosition(400, 400);
  scene->addChild(list);
  for (int i = 0; i < 3; ++i) {
    auto cell = ListItem::create();
    cell->setContentSize({100, 60});
    auto s = Sprite::create(res(), "red.png");
    s->setPosition(50, 30);
    cell->addChild(s);
    list->pushBackCustomItem(cell);
  }
  EXPECT_EQ(at(450, 470), RED);   // first cell
  EXPECT_EQ(at(450, 410), RED);   // second cell, partly inside
  EXPECT_EQ(at(450, 390), SAND);  // the second cell's lower part is cut at the list's edge
  list->setScrollOffset(80);
  EXPECT_EQ(at(450, 470), SAND);
  EXPECT_EQ(at(450, 430), RED);
}

TEST_F(DrawingTest, TextsInTheCjkFontAreDrawnAndMeasured) {
  SdlFonts fonts;
  for (char32_t c : {U'再', U'按', U'退', U'出', U'A', U'%'}) EXPECT_TRUE(fonts.hasGlyph(c)) << int(c);
  auto t = Text::create(res(), "再按一次退出程序", 40);
  t->setTextColor(Color::black());
  t->setPosition(375, 800);
  scene->addChild(t);
  EXPECT_NEAR(t->contentSize().width, 8 * 40, 8);  // a CJK character is one em wide
  int dark = 0;
  SDL_Surface* s = backend->drawFrame();
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  for (int x = 215; x < 535; ++x) {
    auto* p = static_cast<Uint8*>(c->pixels) + (c->h - 1 - 800) * c->pitch + x * 4;
    if (p[0] < 100) ++dark;
  }
  SDL_FreeSurface(c);
  EXPECT_GT(dark, 20);
}

TEST_F(DrawingTest, APictureThatCannotBeDecodedIsReportedOnceAndLeftOut) {
  // A file with a PNG header that is not a whole PNG passes the size check but not the
  // decoder.
  auto dir = std::filesystem::path(MIRELUX_BUILD_DIR) / "test-output" / "engine-broken" / "engine";
  std::filesystem::create_directories(dir);
  {
    std::ifstream in(std::filesystem::path(MIRELUX_TEST_FIXTURES) / "engine" / "red.png", std::ios::binary);
    std::string head(33, '\0');
    in.read(head.data(), 33);
    std::ofstream(dir / "broken.png", std::ios::binary) << head;
  }
  std::filesystem::copy_file(std::filesystem::path(MIRELUX_TEST_FIXTURES) / "engine" / "red.png", dir / "red.png",
                             std::filesystem::copy_options::overwrite_existing);
  res().searchPaths().setRoot(dir.parent_path());
  auto broken = Sprite::create(res(), "broken.png");
  broken->setPosition(100, 100);
  scene->addChild(broken);
  red({300, 300});
  EXPECT_EQ(at(300, 300), RED);  // the rest is drawn
  EXPECT_EQ(at(100, 100), SAND);
  at(100, 100);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("picture \"broken.png\" cannot be decoded"), std::string::npos) << errors[0];
}

// Pictures are scaled smoothly: a two-colour picture blown up shows blended pixels at
// the seam, not a hard nearest-pixel step.
TEST_F(DrawingTest, ScaledPicturesAreFilteredLinearly) {
  auto s = Sprite::create(res(), "frames.png");  // 90 × 30: three 30 × 30 squares of colour
  s->setScale(8);
  s->setPosition(375, 667);
  scene->addChild(s);
  SDL_Surface* shot = backend->drawFrame();
  SDL_Surface* c = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGBA32, 0);
  std::set<std::vector<int>> colours;
  for (int x = 375 - 360; x < 375 + 360; ++x) {
    auto* p = static_cast<Uint8*>(c->pixels) + (c->h - 1 - 667) * c->pitch + x * 4;
    colours.insert({p[0], p[1], p[2]});
  }
  SDL_FreeSurface(c);
  EXPECT_GT(colours.size(), 6u) << "a nearest-pixel scale shows only the picture's own colours";
}

}  // namespace
}  // namespace mirelux::test
