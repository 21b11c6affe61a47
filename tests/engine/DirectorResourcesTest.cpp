// Each director has its own resources: pictures, sprite sheets, search paths, sounds
// and text measure. Two directors in one process never see each other's.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "backends/headless/HeadlessBackend.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/LayoutLoader.h"
#include "engine/PlatformError.h"
#include "engine/RecordingCanvas.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Text.h"

namespace mirelux::test {
namespace {

namespace fs = std::filesystem;

const fs::path FIXTURES = fs::path(MIRELUX_TEST_FIXTURES) / "engine";

// What one thrown PlatformError says.
template <class F>
std::string messageOf(F&& f) {
  try {
    f();
  } catch (const PlatformError& e) {
    return e.what();
  }
  return "(nothing thrown)";
}

// Director `a` looks in the engine fixtures; director `b` in a folder of its own where
// "red.png" is another picture (the fixture's 100 x 100 blue one), with a sound and no
// sheets, layouts or green picture.
class TwoDirectors : public ::testing::Test {
 protected:
  void SetUp() override {
    a.resources().searchPaths().setRoot(FIXTURES);
    a.resources().searchPaths().add("");
    fs::remove_all(otherDir);
    fs::create_directories(otherDir);
    fs::copy_file(FIXTURES / "blue.png", otherDir / "red.png");
    std::ofstream(otherDir / "beep.wav") << "RIFF";
    b.resources().searchPaths().setRoot(otherDir);
    b.resources().searchPaths().add("");
  }

  // What the director draws of one sprite of that picture, as it sits on its stage.
  static RecordingCanvas drawnSprite(Director& d, const std::string& picture) {
    auto scene = Scene::create();
    auto s = Sprite::create(d.resources(), picture);
    s->setAnchor({0, 0});
    scene->addChild(s);
    d.runWithScene(scene);
    d.frame(0);
    RecordingCanvas canvas;
    d.draw(canvas);
    return canvas;
  }

  void TearDown() override { fs::remove_all(otherDir); }

  // One folder per test process: ctest runs the cases of this fixture side by side.
  const fs::path otherDir = fs::path(MIRELUX_BUILD_DIR) / "test-output" /
                            ("engine-two-directors-" + std::to_string(::getpid()) + "-" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
  Director a, b;
};

TEST_F(TwoDirectors, ThePictureOfOneNameIsTheFileOfEachDirectorsOwnSearchPaths) {
  const RecordingCanvas drawnA = drawnSprite(a, "red.png");
  const RecordingCanvas drawnB = drawnSprite(b, "red.png");
  ASSERT_EQ(drawnA.pictures("red.png").size(), 1u) << drawnA;
  ASSERT_EQ(drawnB.pictures("red.png").size(), 1u) << drawnB;
  EXPECT_EQ(drawnA.pictures("red.png")[0]->bounds, (Rect{0, 0, 40, 20}));
  EXPECT_EQ(drawnB.pictures("red.png")[0]->bounds, (Rect{0, 0, 100, 100}));

  // Each cache keeps its own entry: asking the first again does not give the second's.
  EXPECT_EQ(fs::weakly_canonical(a.resources().picture("red.png")->path), fs::weakly_canonical(FIXTURES / "red.png"));
  EXPECT_EQ(fs::weakly_canonical(b.resources().picture("red.png")->path), fs::weakly_canonical(otherDir / "red.png"));
  EXPECT_EQ(a.resources().picture("red.png")->width, 40);

  // A picture only the first director's paths hold is missing for the second.
  EXPECT_NO_THROW(Sprite::create(a.resources(), "green.png"));
  EXPECT_EQ(messageOf([&] { Sprite::create(b.resources(), "green.png"); }),
            "sprite \"\": \"green.png\" is in none of the search paths");
}

TEST_F(TwoDirectors, SheetsAndLayoutsLoadedForOneAreNotTheOthers) {
  // The fixture layout loads frames.plist into the first director's resources.
  auto root = LayoutLoader::load(a.resources(), "Screen.csb");
  ASSERT_NE(a.resources().frame("dot1.png"), nullptr);
  EXPECT_NO_THROW(Animation::fromPattern(a.resources(), "dot%d.png", 1, 3, 0.1));

  EXPECT_EQ(b.resources().frame("dot1.png"), nullptr);
  EXPECT_EQ(messageOf([&] { Animation::fromPattern(b.resources(), "dot%d.png", 1, 3, 0.1); }),
            "frame animation \"dot%d.png\": no sprite frame named \"dot1.png\" in the loaded sprite sheets");
  EXPECT_EQ(messageOf([&] { Sprite::create(b.resources())->setSpriteFrame("dot1.png"); }),
            "sprite \"\": no sprite frame named \"dot1.png\" in the loaded sprite sheets");
  EXPECT_EQ(messageOf([&] { LayoutLoader::load(b.resources(), "Screen.csb"); }),
            "layout: \"Screen.csb\" is in none of the search paths");
}

TEST_F(TwoDirectors, SoundsAndTheBackendsFontsBelongToTheirDirector) {
  a.audio().playEffect("beep.wav");
  b.audio().playEffect("beep.wav");
  ASSERT_EQ(a.audio().record().size(), 1u);
  ASSERT_EQ(b.audio().record().size(), 1u);
  EXPECT_FALSE(a.audio().record()[0].found);
  EXPECT_TRUE(b.audio().record()[0].found);

  // A backend on the first director measures its texts with the real font; the second's
  // keep the estimate a director without a backend gives.
  const std::string line = "Salmon feast 12";
  const Resources plain;
  const Size estimate = plain.measureText(line, 30);
  {
    HeadlessBackend backend(a);
    EXPECT_NE(Text::create(a.resources(), line, 30)->contentSize(), estimate);
    EXPECT_EQ(Text::create(b.resources(), line, 30)->contentSize(), estimate);
    EXPECT_EQ(b.audio().record().size(), 1u) << "the backend's audio is the first director's";
  }
  EXPECT_EQ(Text::create(a.resources(), line, 30)->contentSize(), estimate) << "the fonts went with the backend";
}

}  // namespace
}  // namespace mirelux::test
