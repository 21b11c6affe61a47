// Drawing only what changed leaves exactly the pixels a whole draw gives, and draws
// little when little moves: on the software renderer of a headless run and on the
// window's OpenGL renderer.
#include <gtest/gtest.h>

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "backends/headless/HeadlessBackend.h"
#include "backends/sdl/WindowBackend.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/CompositeActions.h"
#include "engine/ListItem.h"
#include "engine/ListView.h"
#include "engine/MotionActions.h"
#include "engine/PlatformFixture.h"
#include "engine/Sprite.h"
#include "engine/Text.h"
#include "engine/Transition.h"
#include "engine/XvfbDisplay.h"

// The D-Bus library SDL's X11 video opens keeps a buffer of its own after SDL has quit
// (found only by the tests that open an X window here).
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace mirelux::test {
namespace {

std::vector<Uint32> pixelsOf(SDL_Surface* s) {
  std::vector<Uint32> out(size_t(s->w) * size_t(s->h));
  for (int y = 0; y < s->h; ++y)
    std::memcpy(&out[size_t(y) * size_t(s->w)], static_cast<Uint8*>(s->pixels) + y * s->pitch, size_t(s->w) * 4);
  return out;
}

// Those of the Debian packages that are not installed; all of them when dpkg cannot say.
std::string missingPackages(const std::vector<std::string>& wanted) {
  std::string command = "dpkg-query -W -f='${Package} ${Status}\\n'";
  for (const auto& p : wanted) command += " " + p;
  command += " 2>/dev/null";
  std::string listed;
  if (FILE* f = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, f)) listed += buffer;
    pclose(f);
  }
  std::string missing;
  for (const auto& p : wanted)
    if (listed.find(p + " install ok installed") == std::string::npos) missing += (missing.empty() ? "" : ", ") + p;
  return missing;
}

// Mesa's EGL, its processor driver and the OpenGL dispatch, kept loaded until the program
// ends. SDL unloads them when its video ends, and what they keep for the whole run (held
// by their own variables) would then look lost to the sanitizer build's leak checker.
void keepGlLibrariesLoaded() {
  static const bool kept = [] {
    for (const char* lib : {"libEGL.so.1", "libGL.so.1", "libGLX.so.0", "libEGL_mesa.so.0", "libGLX_mesa.so.0"}) {
      void* h = dlopen(lib, RTLD_NOW | RTLD_NODELETE);
      char dir[PATH_MAX];
      if (h && std::string(lib) == "libEGL_mesa.so.0" && dlinfo(h, RTLD_DI_ORIGIN, dir) == 0)
        dlopen((std::string(dir) + "/dri/swrast_dri.so").c_str(), RTLD_NOW | RTLD_NODELETE);
    }
    return true;
  }();
  (void)kept;
}

// The software renderer of a headless run; the window backend's OpenGL on SDL's offscreen
// video driver (through EGL, the whole frame presented at each draw); and on an X display
// (through GLX, the changed areas put on the screen alone).
enum class Drawing { Software, GlWindow, GlWindowOnX11 };

const char* nameOf(Drawing d) {
  return d == Drawing::Software ? "Software" : d == Drawing::GlWindow ? "GlWindow" : "GlWindowOnX11";
}
void PrintTo(Drawing d, std::ostream* os) { *os << nameOf(d); }
std::string drawingName(const ::testing::TestParamInfo<Drawing>& info) { return nameOf(info.param); }

// A 450 × 800 frame (0.6 pixels per point, so every picture is scaled): a textured
// background, a noisy picture behind the moving ones and a clipped list. Drawn by the
// headless backend's software renderer, or by the real window backend with its OpenGL
// renderer on Mesa's llvmpipe: on SDL's offscreen video driver through EGL (no display
// server: the window's renderer and kept frame are the desktop's, only the swap goes
// nowhere), and in an X window on an Xvfb display of the test's own, where what the
// window shows is read back from the X server.
class PartialRedrawTest : public PlatformTest, public ::testing::WithParamInterface<Drawing> {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    makeDirector(Size{450, 800});
    res().addSpriteSheet("frames.plist");
    if (GetParam() == Drawing::Software) {
      headless = std::make_unique<HeadlessBackend>(*director);
    } else {
      openGlWindow();
      if (IsSkipped() || HasFatalFailure()) return;
    }
    makeStage();
    director->runWithScene(scene);
    director->frame(0);
  }
  void TearDown() override {
    list.reset();
    mover.reset();
    label.reset();
    scene.reset();
    headless.reset();
    window.reset();
    director.reset();
    xvfb.reset();
    if (GetParam() != Drawing::Software) {
      unsetenv("SDL_VIDEODRIVER");
      unsetenv("SDL_AUDIODRIVER");
    }
    PlatformTest::TearDown();
  }
  void openGlWindow() {
    const bool onX11 = GetParam() == Drawing::GlWindowOnX11;
    std::vector<std::string> packages = {"libegl-mesa0", "libgl1-mesa-dri"};
    if (onX11) packages.push_back("xvfb");
    keepGlLibrariesLoaded();
    setenv("SDL_VIDEODRIVER", onX11 ? "x11" : "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string fault;
    try {
      if (onX11) xvfb = std::make_unique<XvfbDisplay>();
      window = std::make_unique<WindowBackend>(*director, WindowBackend::Options{});
      std::string renderer = window->rendererName();
      if (renderer != "opengl" && renderer != "opengles2")
        fault = "the window's renderer is \"" + renderer + "\"";
      else if (onX11 && !window->presentsInParts())
        fault = "the X window's OpenGL cannot put parts of the picture on the screen";
    } catch (const std::exception& e) {
      fault = e.what();
    }
    if (fault.empty()) return;
    // Only a machine without the packages may skip; where they are installed (CI installs
    // them first), a window without OpenGL is a failure.
    std::string missing = missingPackages(packages);
    if (!missing.empty())
      GTEST_SKIP() << "no OpenGL window (" << fault << "): " << missing
                   << " not installed; scripts/install-packages.sh installs them";
    FAIL() << "no OpenGL window (" << (onX11 ? "X11 on Xvfb" : "SDL's offscreen driver")
           << ") although Mesa's EGL and llvmpipe" << (onX11 ? " and Xvfb" : "") << " are installed: " << fault;
  }
  void makeStage() {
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
  }
  // One frame of 1/60 s, drawn (when the stage asks for it) only where it changed.
  // Gives the share of the frame drawn.
  double frameDrawingChanges() {
    if (headless) {
      director->frame(1.0 / 60);
      headless->drawChanges();
      return director->lastDrawnShare();
    }
    unsigned long before = director->drawCount();
    window->frame(1.0 / 60);
    return director->drawCount() > before ? director->lastDrawnShare() : 0;
  }
  // The frame as the partial draws left it (on an X display, what the window shows), and
  // the same stage drawn whole.
  std::vector<Uint32> shownFrame() {
    if (headless) return pixelsOf(headless->drawChanges());
    return xvfb ? xvfb->windowPixels(SDL_GL_GetCurrentWindow()) : window->shownPixels();
  }
  std::vector<Uint32> wholeFrame() {
    if (headless) return pixelsOf(headless->drawFrame());
    director->draw(window->canvas());
    return window->shownPixels();
  }
  void drawWhole() {
    if (headless)
      headless->drawFrame();
    else
      director->draw(window->canvas());
  }
  // Frames of 1/60 s, each drawn only where it changed; every tenth one is compared with
  // a whole draw of the same stage. Gives the largest share drawn by a partial draw.
  double runAndCompare(int frames, const std::function<void(int)>& eachFrame = {}) {
    double largest = 0;
    int partial = 0;
    for (int i = 0; i < frames; ++i) {
      if (eachFrame) eachFrame(i);
      double share = frameDrawingChanges();
      if (share < 1) {
        ++partial;
        largest = std::max(largest, share);
      }
      if (i % 10 == 9) {
        std::vector<Uint32> changed = shownFrame();
        std::vector<Uint32> whole = wholeFrame();
        size_t differ = 0;
        for (size_t p = 0; p < whole.size(); ++p) differ += changed[p] != whole[p];
        EXPECT_EQ(differ, 0u) << "pixels that differ from a whole draw after frame " << i;
      }
    }
    EXPECT_GT(partial, frames / 2) << "most frames draw only what changed";
    return largest;
  }

  std::unique_ptr<HeadlessBackend> headless;
  std::unique_ptr<XvfbDisplay> xvfb;
  std::unique_ptr<WindowBackend> window;
  ScenePtr scene;
  std::shared_ptr<ListView> list;
  std::shared_ptr<Sprite> mover;
  std::shared_ptr<Text> label;
};

INSTANTIATE_TEST_SUITE_P(Drawings, PartialRedrawTest,
                         ::testing::Values(Drawing::Software, Drawing::GlWindow, Drawing::GlWindowOnX11), drawingName);

TEST_P(PartialRedrawTest, EveryKindOfChangeLeavesThePixelsOfAWholeDraw) {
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
      {"a screen coming in by a tiled fade, then moving",
       [&] {
         makeStage();
         mover->runAction(MoveBy::create(1, {-93.7, 148.1}));
         director->replaceScene(scene, Transition::tiledFadeBottomLeft(0.25));
       },
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    drawWhole();
    mover->stopAllActions();
    if (c.start) c.start();
    double largest = runAndCompare(40, c.eachFrame);
    EXPECT_LT(largest, 0.5);
  }
}

TEST_P(PartialRedrawTest, ASmallMoveDrawsLittleAndAStillFrameNothing) {
  EXPECT_EQ(frameDrawingChanges(), 1) << "the first draw is whole";
  EXPECT_EQ(frameDrawingChanges(), 0) << "nothing changed";
  mover->setPosition(mover->position() + Vec2{3, 0});
  frameDrawingChanges();
  // The picture is 64 × 48 × 1.7 points, 0.6 pixels each: about 65 × 49 pixels and a
  // few more on each side, out of 450 × 800.
  EXPECT_GT(director->lastDrawnShare(), 0.008);
  EXPECT_LT(director->lastDrawnShare(), 0.012);
  director->markChanged();
  frameDrawingChanges();
  EXPECT_EQ(director->lastDrawnShare(), 1) << "a window uncovered is drawn whole";
}

// An X window made smaller shows the frame scaled, drawn through the kept frame and
// presented whole; back at the frame's size it draws on its back buffer and puts the
// changed areas on the screen again, the first draw there whole.
using ResizedWindowTest = PartialRedrawTest;
INSTANTIATE_TEST_SUITE_P(Drawings, ResizedWindowTest, ::testing::Values(Drawing::GlWindowOnX11), drawingName);

TEST_P(ResizedWindowTest, AWindowScaledAndBackShowsTheFrameOfAWholeDraw) {
  SDL_Window* sdlWindow = SDL_GL_GetCurrentWindow();
  ASSERT_NE(sdlWindow, nullptr);
  // Frames until the renderer's output has that size (the X server answers the resize
  // in its own time), then ten more of a moving picture.
  auto resizeAndMove = [&](int w, int h) {
    SDL_SetWindowSize(sdlWindow, w, h);
    int ow = 0, oh = 0;
    for (int i = 0; i < 200 && (ow != w || oh != h); ++i) {
      frameDrawingChanges();
      SDL_Delay(5);
      SDL_GL_GetDrawableSize(sdlWindow, &ow, &oh);
    }
    EXPECT_EQ(ow, w);
    EXPECT_EQ(oh, h);
    mover->runAction(MoveBy::create(1, {61.3, -40.9}));
    for (int i = 0; i < 10; ++i) frameDrawingChanges();
  };
  auto differing = [](const std::vector<Uint32>& a, const std::vector<Uint32>& b) {
    size_t differ = 0;
    for (size_t p = 0; p < std::min(a.size(), b.size()); ++p) differ += a[p] != b[p];
    return differ + std::max(a.size(), b.size()) - std::min(a.size(), b.size());
  };
  resizeAndMove(450, 800);
  EXPECT_TRUE(window->presentsInParts());
  EXPECT_EQ(differing(shownFrame(), wholeFrame()), 0u) << "at the frame's size, before";
  resizeAndMove(360, 640);
  EXPECT_EQ(differing(window->shownPixels(), wholeFrame()), 0u) << "the kept frame of the smaller window";
  EXPECT_EQ(xvfb->windowPixels(sdlWindow).size(), size_t(360) * 640) << "what the smaller window shows";
  resizeAndMove(450, 800);
  EXPECT_EQ(differing(shownFrame(), wholeFrame()), 0u) << "at the frame's size again";
}

}  // namespace
}  // namespace mirelux::test
