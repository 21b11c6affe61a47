// What a screen costs when nothing on it moves, and what the pictures of every screen
// cost in memory once the player has been everywhere and come back.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "../RoundTripMemory.h"
#include "BenchScene.h"
#include "backends/headless/HeadlessBackend.h"
#include "backends/sdl/SdlCanvas.h"
#include "backends/sdl/WindowBackend.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/Button.h"
#include "engine/CompositeActions.h"
#include "engine/Director.h"
#include "engine/ImageView.h"
#include "engine/ListItem.h"
#include "engine/ListView.h"
#include "engine/MotionActions.h"
#include "engine/Sprite.h"
#include "engine/Text.h"

namespace mirelux::bench {
namespace {

// A still screen like the shop: a full-screen background, a gold pill, a close button
// and a list of five cells, each with a picture, a name, a price and a buy button.
ScenePtr stillShop(Resources& res) {
  auto scene = Scene::create();
  auto bg = ImageView::create(res);
  bg->loadTexture("bench_bg.png");
  bg->setPosition(375, 667);
  scene->addChild(bg);
  auto gold = Text::create(res, "1234567", 36);
  gold->setPosition(150, 1280);
  scene->addChild(gold);
  auto close = Button::create(res, "pets.png");
  close->setScale(0.1);
  close->setPosition(680, 1270);
  scene->addChild(close);
  auto list = ListView::create();
  list->setContentSize({620, 900});
  list->setPosition(65, 200);
  scene->addChild(list);
  for (int i = 0; i < 5; ++i) {
    auto cell = ListItem::create();
    cell->setContentSize({620, 350});
    auto icon = Sprite::create(res);
    icon->setSpriteFrame("pet" + std::to_string(i + 1) + ".png");
    icon->setPosition(110, 230);
    cell->addChild(icon);
    auto name = Text::create(res, "Salmon feast " + std::to_string(i), 34);
    name->setPosition(430, 300);
    cell->addChild(name);
    auto price = Text::create(res, std::to_string(100 + i * 17), 30);
    price->setPosition(340, 200);
    cell->addChild(price);
    auto buy = Button::create(res);
    buy->setContentSize({160, 88});
    buy->setTitleText("Buy");
    buy->setPosition(520, 80);
    cell->addChild(buy);
    list->pushBackCustomItem(cell);
  }
  return scene;
}

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The window's loop on a still screen wakes MAX_IDLE_WAIT apart (or at a timer) and draws
// nothing. Figure: the share of one core this costs, beside the goal of 3 % and beside
// what drawing every frame at 60 Hz costs the same screen, measured in the same run.
void BM_StillShopShareOfACore(benchmark::State& state) {
  Director director;
  Resources& res = director.resources();
  useBenchResources(res);
  res.addSpriteSheet("pets.plist");
  HeadlessBackend backend(director);
  director.runWithScene(stillShop(res));
  director.frame(0);
  backend.drawFrame();

  // The old loop: every frame drawn.
  const int DRAWN = 60;
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < DRAWN; ++i) {
    director.frame(1.0 / 60);
    benchmark::DoNotOptimize(backend.drawFrame());
  }
  double drawnFrame = seconds(std::chrono::steady_clock::now() - t0) / DRAWN;

  unsigned long draws = director.drawCount();
  auto t1 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    director.frame(WindowBackend::MAX_IDLE_WAIT);
    if (director.needsDraw()) benchmark::DoNotOptimize(backend.drawFrame());
  }
  double wakeup = seconds(std::chrono::steady_clock::now() - t1) /
                  double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  if (director.drawCount() != draws) state.SkipWithError("the still screen was drawn again");
  double wakeupsPerSecond = 1 / WindowBackend::MAX_IDLE_WAIT;
  state.counters["still_percent_of_core"] = wakeup * wakeupsPerSecond * 100;
  state.counters["drawn_every_frame_percent_of_core"] = drawnFrame * 60 * 100;
  state.counters["goal_percent_of_core"] = 3;
  state.counters["wakeups_per_second"] = wakeupsPerSecond;
}
BENCHMARK(BM_StillShopShareOfACore)->Unit(benchmark::kMicrosecond);

// Eight seconds of that island (a whole airship round) at 60 frames a second, drawn only
// when a moving node's picture is a pixel out of date and then only where the frame
// changed, with the music off (0) and on (1). Figure: the share of one core, the draws
// per second and the share of the frame each draw drew, beside what drawing every frame
// and drawing whole frames when out of date cost in the same run. (The headless picture
// is drawn by the software renderer, which draws a changed area's pictures whole onto a
// scratch frame; a window's GPU renderer draws only the area's pixels.)
void BM_SlowMotionShareOfACore(benchmark::State& state) {
  Director director(Size{450, 800});
  Resources& res = director.resources();
  useBenchResources(res);
  res.addSpriteSheet("pets.plist");
  HeadlessBackend backend(director);
  director.runWithScene(slowlyMovingIsland(res, state.range(0) != 0));
  director.frame(0);
  backend.drawFrame();
  const int FRAMES = 480;
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < FRAMES; ++i) {
    director.frame(1.0 / 60);
    benchmark::DoNotOptimize(backend.drawFrame());
  }
  double everyFrame = seconds(std::chrono::steady_clock::now() - t0);
  // Drawn whole when a picture is a pixel out of date (the loop before the kept frame),
  // and then only where the frame changed.
  auto round = [&](bool onlyChanges, double& spent, unsigned long& draws, double& drawnShare) {
    unsigned long before = director.drawCount();
    auto t1 = std::chrono::steady_clock::now();
    for (int i = 0; i < FRAMES; ++i) {
      director.frame(1.0 / 60);
      if (!director.needsDraw()) continue;
      benchmark::DoNotOptimize(onlyChanges ? backend.drawChanges() : backend.drawFrame());
      drawnShare += director.lastDrawnShare();
    }
    spent += seconds(std::chrono::steady_clock::now() - t1);
    draws += director.drawCount() - before;
  };
  double wholeSpent = 0, wholeShare = 0;
  unsigned long wholeDraws = 0;
  round(false, wholeSpent, wholeDraws, wholeShare);
  double spent = 0, drawnShare = 0;
  unsigned long draws = 0;
  for (auto _ : state) round(true, spent, draws, drawnShare);
  double rounds = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  const double ROUND_SECONDS = FRAMES / 60.0;
  state.counters["moving_percent_of_core"] = spent / rounds / ROUND_SECONDS * 100;
  state.counters["drawn_whole_when_out_of_date_percent_of_core"] = wholeSpent / ROUND_SECONDS * 100;
  state.counters["draws_per_second"] = double(draws) / rounds / ROUND_SECONDS;
  state.counters["drawn_share_of_frame_percent"] = draws ? drawnShare / double(draws) * 100 : 0;
  state.counters["drawn_every_frame_percent_of_core"] = everyFrame / ROUND_SECONDS * 100;
  state.counters["goal_percent_of_core_half_of_every_frame"] = everyFrame / ROUND_SECONDS * 100 / 2;
}
BENCHMARK(BM_SlowMotionShareOfACore)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Six screens, each with a full-screen background and eight pictures of its own (made
// once into the build tree).
std::vector<std::vector<std::string>> screenPictures() {
  auto dir = benchResources();
  std::vector<std::vector<std::string>> screens;
  for (int s = 0; s < 6; ++s) {
    std::vector<std::string> names;
    for (int p = 0; p < 9; ++p) {
      std::string name = "screen" + std::to_string(s) + "_" + std::to_string(p) + ".png";
      names.push_back(name);
      if (std::filesystem::exists(dir / name)) continue;
      int w = p == 0 ? 750 : 300, h = p == 0 ? 1334 : 300;
      SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          static_cast<Uint32*>(pic->pixels)[y * pic->pitch / 4 + x] =
              SDL_MapRGBA(pic->format, Uint8(40 * s + x % 30), Uint8(20 * p + y % 50), 180, p == 0 ? 255 : 230);
      IMG_SavePNG(pic, (dir / name).string().c_str());
      SDL_FreeSurface(pic);
    }
    screens.push_back(names);
  }
  return screens;
}

ScenePtr screenOf(Resources& res, const std::vector<std::string>& pictures) {
  auto scene = Scene::create();
  for (size_t i = 0; i < pictures.size(); ++i) {
    auto img = ImageView::create(res);
    img->loadTexture(pictures[i]);
    img->setPosition(i == 0 ? 375 : 150 + double(i % 3) * 220, i == 0 ? 667 : 250 + double(i / 3) * 330);
    scene->addChild(img);
  }
  return scene;
}

// Memory after visiting every screen and coming back to the first, beside the goal of
// 110 % of the first visit, measured in the same run; the texture bytes held beside them.
void BM_MemoryAfterEveryScreenAndBack(benchmark::State& state) {
  auto screens = screenPictures();
  for (auto _ : state) {
    Director director;
    Resources& res = director.resources();
    useBenchResources(res);
    HeadlessBackend backend(director);
    auto show = [&](size_t i) {
      director.replaceScene(screenOf(res, screens[i]));
      director.frame(0);
      backend.drawFrame();
      director.frame(1.0 / 60);
      backend.drawFrame();
    };
    RoundTripMemory memory(backend.canvas());
    show(0);
    memory.firstVisitDone();
    for (size_t i = 1; i < screens.size(); ++i) show(i);
    show(0);
    memory.roundDone();
    memory.report(state);
  }
}
BENCHMARK(BM_MemoryAfterEveryScreenAndBack)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace mirelux::bench
