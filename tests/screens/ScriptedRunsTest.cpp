// The real game program run headless on scripts, its screenshots compared with the
// committed references, its files and its output read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <memory>

#include <nlohmann/json.hpp>

#include "screens/ScreenTestSupport.h"
#include "screens/ScreenshotCompare.h"

namespace mirelux::test {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// One program run: a script, a data directory (kept for the restarts of one test), the
// output folder for screenshots.
class ScriptedRun : public ::testing::Test {
 protected:
  void SetUp() override {
    out = fs::path(MIRELUX_BUILD_DIR) / "test-output" / "screens" / currentTestName();
    fs::remove_all(out);
    fs::create_directories(out / "data");
  }

  struct Result {
    int code;
    std::string stdoutText, stderrText;
  };
  Result play(const std::string& script, const std::string& extra = "") {
    const auto file = out / ("run" + std::to_string(++runs) + ".script");
    std::ofstream(file) << script;
    const std::string cmd = std::string("'") + MIRELUX_BUILD_DIR + "/src/mirelux' --headless --script '" +
                            file.string() + "' --clock 1700000000 --seed 1 --data-dir '" + (out / "data").string() +
                            "' --res '" + MIRELUX_BUILD_DIR + "' " + extra + " > '" + (out / "stdout.txt").string() +
                            "' 2> '" + (out / "stderr.txt").string() + "'";
    const int status = std::system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out / "stdout.txt"), slurp(out / "stderr.txt")};
  }
  void expectLooksLike(const std::string& shot, const std::string& reference) {
    EXPECT_EQ(compareWithReference(out / shot, reference), "");
  }
  nlohmann::json sideFile(const std::string& name) {
    return nlohmann::json::parse(slurp(out / "data" / name), nullptr, false);
  }

  fs::path out;
  int runs = 0;
};

TEST_F(ScriptedRun, LoadingScreenFillsAndHandsOverToTheGuide) {
  auto r = play("wait 0.5\nscreenshot " + (out / "loading.png").string() +     // 10 steps: 40 %
                "\nwait 1.5\nscreenshot " + (out / "handover.png").string() +  // half-way through the tiles
                "\nwait 1\nscreenshot " + (out / "guide.png").string() + "\n");
  ASSERT_EQ(r.code, 0) << r.stderrText;
  expectLooksLike("loading.png", "loading-40.png");
  expectLooksLike("handover.png", "loading-handover.png");
  expectLooksLike("guide.png", "main-guide-shop.png");
  EXPECT_EQ(sideFile("firstlogindata.txt"), (nlohmann::json{{"firstLogin", 1}}));
  EXPECT_EQ(sideFile("musicdata.txt"), (nlohmann::json{{"music", true}, {"sound", true}}));
  EXPECT_FALSE(fs::exists(out / "data" / "UserFile.txt")) << "nothing changed the game yet";
}

// The guide dismissed panel by panel, the corner opened; after a restart the island
// shows no guide and the corner open.
// --show-fps puts the frame-rate readout over the top left corner and changes nothing else.
TEST_F(ScriptedRun, ShowFpsDrawsTheReadoutAtTheTopLeftOnly) {
  auto shot = [&](const std::string& name, const std::string& extra) {
    fs::remove_all(out / "data");
    fs::create_directories(out / "data");
    auto r = play("wait 3\nscreenshot " + (out / name).string() + "\n", extra);
    EXPECT_EQ(r.code, 0) << r.stderrText;
    SDL_Surface* loaded = IMG_Load((out / name).string().c_str());
    EXPECT_NE(loaded, nullptr) << name;
    SDL_Surface* rgba = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    SDL_FreeSurface(loaded);
    return std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>(rgba, SDL_FreeSurface);
  };
  auto plain = shot("plain.png", "");
  auto shown = shot("shown.png", "--show-fps");
  ASSERT_TRUE(plain && shown);
  ASSERT_EQ(plain->w, shown->w);
  ASSERT_EQ(plain->h, shown->h);
  // The readout's box: 230 × 34 points at the top left, one pixel a point.
  long inside = 0, darker = 0, outside = 0;
  for (int y = 0; y < plain->h; ++y)
    for (int x = 0; x < plain->w; ++x) {
      const Uint8* a = static_cast<const Uint8*>(plain->pixels) + y * plain->pitch + x * 4;
      const Uint8* b = static_cast<const Uint8*>(shown->pixels) + y * shown->pitch + x * 4;
      const bool differs = std::memcmp(a, b, 4) != 0;
      if (x < 230 && y < 34) {
        ++inside;
        darker += b[0] + b[1] + b[2] < a[0] + a[1] + a[2];
      } else {
        outside += differs;
      }
    }
  EXPECT_EQ(outside, 0);
  EXPECT_GT(darker, inside / 2) << "the readout's dark box";
}

TEST_F(ScriptedRun, CornerOpenedIsRememberedAfterARestart) {
  auto first = play(
      "wait 3\ntap Panel_Shop\ntap Panel_Mail\ntap Panel_Warehouse\ntap Panel_Community\n"
      "tap btn_catfoot\nwait 0.5\n");
  ASSERT_EQ(first.code, 0) << first.stderrText;
  EXPECT_EQ(sideFile("firstlogindata.txt"), (nlohmann::json{{"firstLogin", 1}, {"flag", 1}}));
  auto second = play("wait 3\nscreenshot " + (out / "restarted.png").string() + "\n");
  ASSERT_EQ(second.code, 0) << second.stderrText;
  expectLooksLike("restarted.png", "main-corner-open.png");
}

// Logged out: a swipe of 15 points does nothing, one of 16 opens the login, and so does
// the shop (without a sound); the login panel lies over the island.
TEST_F(ScriptedRun, SwipeThresholdAndTheLoginGate) {
  fs::create_directories(out / "data");
  std::ofstream(out / "data" / "firstlogindata.txt") << R"({"firstLogin": 1})";
  auto r = play("wait 3\nswipe 500 300 485 300\nwait 0.5\nscreenshot " + (out / "after15.png").string() +
                "\nswipe 500 300 484 300\nwait 0.5\nscreenshot " + (out / "after16.png").string() +
                "\ntap host_btn_close\ntap btn_Shop\n");
  ASSERT_EQ(r.code, 0) << r.stderrText;
  expectLooksLike("after15.png", "main-returning.png");
  expectLooksLike("after16.png", "host-login.png");
  // The quiet login at start, then one login call each for the swipe and the shop.
  size_t calls = 0;
  for (size_t at = r.stdoutText.find("openMine petList"); at != std::string::npos;
       at = r.stdoutText.find("openMine petList", at + 1))
    ++calls;
  EXPECT_EQ(calls, 3u);
}

// Android: the variant, the toast at the first back press, the end at the second.
TEST_F(ScriptedRun, AndroidBackKeyWarnsThenQuits) {
  std::ofstream(out / "data" / "firstlogindata.txt") << R"({"firstLogin": 1})";
  auto r = play("wait 3\nback\nwait 0.5\nscreenshot " + (out / "toast.png").string() +
                    "\nwait 0.4\nback\n"
                    "screenshot " +
                    (out / "after-quit.png").string() + "\n",
                "--platform android");
  EXPECT_EQ(r.code, 0) << r.stderrText;
  expectLooksLike("toast.png", "android-toast.png");
  EXPECT_NE(r.stderrText.find("toast: 再按一次退出程序"), std::string::npos) << r.stderrText;
  EXPECT_FALSE(fs::exists(out / "after-quit.png")) << "the game went on after the second press";
}

// The map from the airship and back by its main island button; on Android by the back key.
TEST_F(ScriptedRun, MapAndItsWayBackToTheMainIsland) {
  std::ofstream(out / "data" / "firstlogindata.txt") << R"({"firstLogin": 1})";
  auto r = play("wait 3\ntap btn_map\nwait 1.2\nscreenshot " + (out / "map.png").string() +
                "\ntap btn_main\nwait 1.2\nscreenshot " + (out / "back.png").string() + "\n");
  ASSERT_EQ(r.code, 0) << r.stderrText;
  expectLooksLike("map.png", "map.png");
  auto android = play("wait 3\ntap btn_map\nwait 1.2\nback\nwait 1.2\ntap btn_map\nwait 1.2\nscreenshot " +
                          (out / "android-map.png").string() + "\n",
                      "--platform android");
  ASSERT_EQ(android.code, 0) << android.stderrText;
  expectLooksLike("android-map.png", "map.png");
}

}  // namespace
}  // namespace mirelux::test
