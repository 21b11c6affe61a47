/*
 * Feeds SDL events to the window backend and checks what reaches the game: clicks, the back key,
 * background and foreground calls, redraws and the frame rate readout. Events are pushed onto
 * SDL's queue first and take effect in the next backend frame. The fixture uses SDL's dummy
 * drivers, so no real display is needed, and skips its tests if the backend still cannot start.
 * The last test stands apart from the fixture because it needs an environment with no display at
 * all.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "backends/sdl/NoDisplayError.h"
#include "backends/sdl/WindowBackend.h"
#include "engine/Button.h"
#include "engine/PlatformFixture.h"

namespace mirelux::test {
namespace {

// The window backend on SDL's dummy video driver and dummy audio: the mapping of
// mouse, keys and window events onto the game's touches, back key and app states.
class WindowBackendTest : public PlatformTest {
 protected:
  // The driver variables are set before the backend is built, because SDL reads them when it
  // starts video and audio. The director is made anew at 450 × 800 so that the mouse positions in
  // the tests can be worked out.
  void SetUp() override {
    PlatformTest::SetUp();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    makeDirector(Size{450, 800});
    try {
      backend = std::make_unique<WindowBackend>(*director, WindowBackend::Options{});
    } catch (const PlatformError& e) {
      GTEST_SKIP() << e.what();
    }
  }
  void TearDown() override {
    // The backend works on the director and has to go before the base fixture cleans up.
    backend.reset();
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_AUDIODRIVER");
    PlatformTest::TearDown();
  }
  // SDL copies the event into its queue, so a local one may be pushed and then changed and pushed
  // again.
  void push(SDL_Event e) { SDL_PushEvent(&e); }
  void mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    // Motion and button events use different members of the SDL_Event union, so only the one that
    // fits the type is filled in. The motion carries the left button's mask, which marks it as a
    // drag.
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x, e.motion.y = y, e.motion.state = SDL_BUTTON_LMASK;
    } else {
      e.button.button = SDL_BUTTON_LEFT, e.button.x = x, e.button.y = y;
    }
    push(e);
  }
  std::unique_ptr<WindowBackend> backend;
};

TEST_F(WindowBackendTest, TheMouseIsTheFingerEscapeTheBackKeyAndClosingEndsTheRun) {
  auto scene = Scene::create();
  auto button = Button::create(res(), "red.png");  // 40 × 20 points
  button->setPosition(200, 200);
  int clicks = 0, backs = 0;
  button->addClickEventListener([&](Widget&) { ++clicks; });
  scene->addChild(button);
  scene->setBackKeyHandler([&] { ++backs; });
  director->runWithScene(scene);
  backend->frame(0);
  // Design point (200, 200) in a 450 × 800 window: 0.6 pixels a point, y from the top.
  mouse(SDL_MOUSEBUTTONDOWN, 120, 800 - 120);
  // One pixel is about 1.7 design points here, a movement small enough to leave the click intact.
  mouse(SDL_MOUSEMOTION, 121, 800 - 121);
  mouse(SDL_MOUSEBUTTONUP, 121, 800 - 121);
  backend->frame(1.0 / 60);
  EXPECT_EQ(clicks, 1);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_ESCAPE;
  push(key);
  backend->frame(1.0 / 60);
  EXPECT_EQ(backs, 1);

  int bg = 0, fg = 0;
  director->setAppStateHandlers([&] { ++bg; }, [&] { ++fg; });
  SDL_Event w{};
  w.type = SDL_WINDOWEVENT;
  w.window.event = SDL_WINDOWEVENT_MINIMIZED;
  push(w);
  push(w);  // minimised twice is one trip to the background
  w.window.event = SDL_WINDOWEVENT_RESTORED;
  push(w);
  backend->frame(1.0 / 60);
  EXPECT_EQ(bg, 1);
  EXPECT_EQ(fg, 1);

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  // Queued before run(), which would otherwise have nothing to end it.
  push(quit);
  backend->run();  // returns once the window is closed
  SUCCEED();
}

TEST_F(WindowBackendTest, AStillScreenIsDrawnOnceAndAChangeDrawsItAgain) {
  auto scene = Scene::create();
  auto button = Button::create(res(), "red.png");
  button->setPosition(200, 200);
  scene->addChild(button);
  director->runWithScene(scene);
  backend->frame(0);
  // Taken after the first frame, so the counts below measure only what later changes cause.
  unsigned long drawn = director->drawCount();
  for (int i = 0; i < 30; ++i) backend->frame(1.0 / 60);
  EXPECT_EQ(director->drawCount(), drawn);
  button->setPositionX(210);
  backend->frame(1.0 / 60);
  EXPECT_EQ(director->drawCount(), drawn + 1);
  // Uncovering the window draws the picture again.
  SDL_Event w{};
  w.type = SDL_WINDOWEVENT;
  w.window.event = SDL_WINDOWEVENT_EXPOSED;
  push(w);
  backend->frame(1.0 / 60);
  EXPECT_EQ(director->drawCount(), drawn + 2);
  // An idle wait ends with the event that comes in.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  // Already in the queue when the wait begins, so the wait has an event to end on. Neither the
  // wait nor the run after it may add a drawing.
  push(quit);
  backend->waitWhileIdle();
  backend->run();  // closed already: returns at once
  EXPECT_EQ(director->drawCount(), drawn + 2);
}

TEST_F(WindowBackendTest, F3ShowsAndHidesTheFrameRateReadout) {
  director->runWithScene(Scene::create());
  backend->frame(0);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_F3;
  // The first press shows the readout and the second hides it. Each costs exactly one drawing on
  // an otherwise still screen, and the text is empty whenever the readout is hidden.
  for (bool shown : {true, false}) {
    unsigned long drawn = director->drawCount();
    push(key);
    backend->frame(1.0 / 60);
    EXPECT_EQ(director->isFrameRateShown(), shown);
    EXPECT_EQ(director->drawCount(), drawn + 1) << "shown or hidden at once";
    EXPECT_EQ(director->frameRateText().empty(), !shown);
  }
  // The loop left the readout hidden, so a repeat event that counted as a press would show it
  // again.
  key.key.repeat = 1;  // a key held down does not flicker it
  push(key);
  backend->frame(1.0 / 60);
  EXPECT_FALSE(director->isFrameRateShown());
}

TEST(WindowBackendDisplay, WithoutADisplayTheWindowIsRefusedWithAClearMessage) {
  struct Saved {
    const char* name;
    std::string value;
    // Tells a variable that was unset from one that was set but empty, as both are stored with an
    // empty value. Only those that were set are put back.
    bool set;
  };
  std::vector<Saved> saved;
  // All three have to go: either display variable could lead SDL to a real screen, and a driver
  // name could select one that needs none.
  for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* now = std::getenv(v);
    saved.push_back({v, now ? now : "", now != nullptr});
    unsetenv(v);
  }
  Director director(Size{450, 800});
  try {
    WindowBackend backend(director, WindowBackend::Options{});
    // Records the failure without leaving the test, so the environment is still restored below.
    ADD_FAILURE() << "a window opened without a display";
  } catch (const NoDisplayError& e) {
    EXPECT_STREQ(e.what(), "no display: use --headless or set DISPLAY");
  }
  for (auto& s : saved)
    if (s.set) setenv(s.name, s.value.c_str(), 1);
}

}  // namespace
}  // namespace mirelux::test
