/*
 * Runs short command scripts against a real director and checks their effect on the screen, the
 * clock, the host and the error text. Each run gets a recording host, a screenshot function backed
 * by a headless backend, and a clock that starts at a fixed time. A result of 0 means the script
 * ended or quit, and 1 means a line failed and its message is in err. Unknown commands are found
 * before the first command runs, while errors that depend on the stage or the disk stop the run at
 * their line.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "backends/headless/HeadlessBackend.h"
#include "base/ManualClock.h"
#include "engine/Button.h"
#include "engine/LayoutLoader.h"
#include "engine/PlatformFixture.h"
#include "engine/ScriptHost.h"
#include "engine/ScriptRunner.h"

namespace mirelux::test {
namespace {

// A screen of the fixture layout that counts its button's clicks and swipes.
class CountingScene : public Scene {
 public:
  // The listeners capture this, which holds because the layout and its button are children of this
  // scene.
  explicit CountingScene(Resources& resources) {
    auto layout = LayoutLoader::load(resources, "Screen.csb");
    fitToScreen(*layout, DESIGN_SIZE);
    addChild(layout);
    layout->require<Button>("btn_go").addClickEventListener([this](Widget&) { ++clicks; });
    // The first callback keeps where the touch began and the third takes the difference at its
    // end, so a swipe to the left gives a negative number: from 400 to 300 is -100.
    addTouchWatcher({[this](const Touch& t) { startX = t.location.x; }, nullptr,
                     [this](const Touch& t) { lastSwipe = t.location.x - startX; }, nullptr});
    setBackKeyHandler([this] { ++backs; });
  }
  int clicks = 0, backs = 0;
  double startX = 0, lastSwipe = 0;
};

// Turns each host call into a line of text, so one comparison checks which calls came, their order
// and their arguments.
class RecordingHost : public ScriptHost {
 public:
  void signin(long long a) override { calls.push_back("signin " + std::to_string(a)); }
  void setLogin(bool on) override { calls.push_back(on ? "login on" : "login off"); }
  void setHostState(const std::string& t) override { calls.push_back("state " + t); }
  std::vector<std::string> calls;
};

class ScriptRunnerTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    out = std::filesystem::path(MIRELUX_BUILD_DIR) / "test-output" / "engine";
    std::filesystem::create_directories(out);
    backend = std::make_unique<HeadlessBackend>(*director);
    scene = std::make_shared<CountingScene>(res());
    director->runWithScene(scene);
  }
  // The scene and the backend, which was built on the director, go before the base class destroys
  // the director.
  void TearDown() override {
    scene.reset();
    backend.reset();
    PlatformTest::TearDown();
  }
  // The runner is new for each call, but the director, the host and the clock carry on from the
  // run before, so a test can split one course of events over several scripts. Only the error text
  // is cleared.
  int runScript(const std::string& text) {
    ScriptRunner runner(
        *director, &host, [this](const std::filesystem::path& p) { backend->screenshot(p); }, &clock);
    err.str("");
    return runner.runText(text, "test.script", err);
  }

  std::filesystem::path out;
  std::unique_ptr<HeadlessBackend> backend;
  std::shared_ptr<CountingScene> scene;
  RecordingHost host;
  ManualClock clock{1'700'000'000};
  std::ostringstream err;
};

TEST_F(ScriptRunnerTest, BadLinesStopTheRunWithTheirLineNumber) {
  struct Case {
    const char* script;
    const char* message;
  };
  for (Case c : {Case{"wait 1\n\n# fine\ntapp btn_go\n", "test.script:4: unknown command \"tapp\""},
                 {"wait soon\n", "test.script:1: the seconds of wait must be a number"},
                 {"wait -1\n", "test.script:1: wait takes 0 to"},
                 {"tap 1 2 3\n", "test.script:1: usage: tap NAME | tap X Y"},
                 {"swipe 1 2 3\n", "test.script:1: usage: swipe X1 Y1 X2 Y2"},
                 {"login maybe\n", "test.script:1: usage: login on|off"},
                 {"signin lots\n", "test.script:1: the amount of signin must be a whole number"},
                 {"screenshot shot.jpg\n", "test.script:1: screenshot takes a .png file name"},
                 {"back now\n", "test.script:1: usage: back"},
                 {"wait 0.5\ntap nowhere\n", "test.script:2: tap nowhere: no visible node of that name"},
                 {"host-state /no/such/file.json\n", "test.script:1: cannot read host state file"}}) {
    EXPECT_EQ(runScript(c.script), 1) << c.script;
    EXPECT_NE(err.str().find(c.message), std::string::npos) << c.script << " gave: " << err.str();
  }
}

// A screenshot the disk cannot take (here a device that is always full) is an error of
// its line, not a run that ends well with a broken or empty picture.
TEST_F(ScriptRunnerTest, AScreenshotThatCannotBeWrittenStopsTheRun) {
  ASSERT_TRUE(std::filesystem::exists("/dev/full"));
  const auto full = out / "disk-full.png";
  // A link left by an earlier run would make create_symlink fail. Removing it deletes the link,
  // not the device it points to.
  std::filesystem::remove(full);
  std::filesystem::create_symlink("/dev/full", full);
  EXPECT_EQ(runScript("wait 0.1\nscreenshot " + full.string() + "\nwait 1\n"), 1);
  EXPECT_NE(err.str().find("test.script:2: screenshot \"" + full.string() + "\" cannot be saved"), std::string::npos)
      << err.str();
  // The clock shows whole seconds, so the 0.1 before the screenshot leaves it unchanged, while the
  // wait of 1 after it would have moved it.
  EXPECT_EQ(clock.now(), 1'700'000'000) << "the run went on past the failed screenshot";
}

TEST_F(ScriptRunnerTest, ASyntaxErrorStopsTheRunBeforeAnythingHappens) {
  // The first two lines are valid, yet neither the click nor the second of waiting may happen: the
  // text is checked as a whole first.
  EXPECT_EQ(runScript("tap btn_go\nwait 1\nfly\n"), 1);
  EXPECT_EQ(scene->clicks, 0);
  EXPECT_EQ(clock.now(), 1'700'000'000);
}

TEST_F(ScriptRunnerTest, CommandsDriveTheScreenTheClockAndTheHost) {
  // The unnamed stream closes at the end of this statement, so the file is complete before the
  // script reads it.
  std::ofstream(out / "state.json") << "{\"GoldCount\":5}";
  std::string script =
      "wait 2.5\ntap btn_go\ntap 100 100  # the same button by its place\n"
      "swipe 400 600 300 600\nback\nsignin 300\nlogin on\nhost-state " +
      (out / "state.json").string() + "\nquit\ntap btn_go\n";
  ASSERT_EQ(runScript(script), 0) << err.str();
  // One click by name and one by place. The tap after quit would have made it three.
  EXPECT_EQ(scene->clicks, 2);
  EXPECT_NEAR(scene->lastSwipe, -100, 1e-9);
  EXPECT_EQ(scene->backs, 1);
  EXPECT_EQ(clock.now(), 1'700'000'002);  // whole seconds of the virtual clock
  EXPECT_EQ(host.calls, (std::vector<std::string>{"signin 300", "login on", "state {\"GoldCount\":5}"}));
}

TEST_F(ScriptRunnerTest, TapByNameSkipsHiddenNodesAndWaitsOutTransitions) {
  scene->require<Button>("btn_go").setVisible(false);
  EXPECT_EQ(runScript("tap btn_go\n"), 1);
  EXPECT_NE(err.str().find("no visible node"), std::string::npos);
  scene->require<Button>("btn_go").setVisible(true);
  // Half a second into a fade of one second, a tap by name is refused. The next script waits 0.6
  // more, 1.1 in all, and finds the button of the new scene.
  director->replaceScene(std::make_shared<CountingScene>(res()), Transition::fade(1.0));
  EXPECT_EQ(runScript("wait 0.5\ntap btn_go\n"), 1);
  EXPECT_NE(err.str().find("still changing"), std::string::npos) << err.str();
  EXPECT_EQ(runScript("wait 0.6\ntap btn_go\n"), 0) << err.str();
}

// A node that counts how often it is drawn.
class DrawCounter : public Node {
 public:
  void draw(Canvas&, const Affine&, double) override { ++draws; }
  int draws = 0;
};

TEST_F(ScriptRunnerTest, AHeadlessRunDrawsOnlyForScreenshots) {
  auto counter = std::make_shared<DrawCounter>();
  scene->addChild(counter);
  // Three seconds of waiting, a tap and a swipe advance the stage without a single draw. The
  // screenshot then causes exactly one, and the wait after it adds none.
  ASSERT_EQ(runScript("wait 2\ntap btn_go\nswipe 10 10 300 10\nwait 1\n"), 0) << err.str();
  EXPECT_EQ(counter->draws, 0);
  ASSERT_EQ(runScript("screenshot " + (out / "counted.png").string() + "\nwait 1\n"), 0) << err.str();
  EXPECT_EQ(counter->draws, 1);
}

// The pixel at a design point of a screenshot (origin lower left).
SDL_Color pixelAt(SDL_Surface* s, int x, int y) {
  // After the conversion the bytes lie as red, green, blue, alpha on any machine, so they can be
  // read by index.
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  // Surface rows run from the top down, so y is flipped: in a picture 1334 high, y 1300 is row 33.
  // Rows are stepped by pitch because they may be padded.
  auto* p = static_cast<Uint8*>(c->pixels) + (c->h - 1 - y) * c->pitch + x * 4;
  SDL_Color col{p[0], p[1], p[2], p[3]};
  SDL_FreeSurface(c);
  return col;
}

TEST_F(ScriptRunnerTest, ScreenshotsShowTheStageAsDrawn) {
  auto file = out / "screen.png";
  // Without this, a picture left by an earlier run could pass for the one taken now.
  std::filesystem::remove(file);
  ASSERT_EQ(runScript("wait 0.1\nscreenshot " + file.string() + "\n"), 0) << err.str();
  SDL_Surface* shot = IMG_Load(file.string().c_str());
  ASSERT_NE(shot, nullptr);
  // The picture has the design size, so the design points below can be used directly as pixel
  // positions.
  EXPECT_EQ(shot->w, 750);
  EXPECT_EQ(shot->h, 1334);
  struct Case {
    int x, y;
    Uint8 r, g, b;
    const char* what;
  };
  // Several points come in pairs around an edge. The button is 80 wide around x 100 and ends at
  // 140, so 135 is red and 145 is sand; 360 and 385 lie on either side of where the half-full bar
  // stops.
  for (Case c : {Case{375, 1300, 246, 227, 180, "background"},
                 {100, 100, 255, 0, 0, "button, normal picture stretched to 80x40"},
                 {135, 100, 255, 0, 0, "button's right edge"},
                 {145, 100, 246, 227, 180, "beside the button"},
                 {600, 1200, 255, 0, 0, "first frame of the sheet"},
                 {360, 900, 255, 0, 0, "left half of the bar"},
                 {385, 900, 246, 227, 180, "right half of the bar is empty at 50%"},
                 {550, 450, 0, 255, 0, "button inside the panel"}}) {
    SDL_Color p = pixelAt(shot, c.x, c.y);
    EXPECT_EQ((std::vector<int>{p.r, p.g, p.b}), (std::vector<int>{c.r, c.g, c.b})) << c.what;
  }
  SDL_FreeSurface(shot);
}

}  // namespace
}  // namespace mirelux::test
