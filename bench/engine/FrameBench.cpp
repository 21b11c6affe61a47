// Frame costs of the engine: the update of a busy scene, and a full drawn frame in the
// software path (the headless backend's, the same code the window uses).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "BenchScene.h"
#include "backends/headless/HeadlessBackend.h"
#include "engine/Animate.h"
#include "engine/CompositeActions.h"
#include "engine/Director.h"
#include "engine/ImageView.h"
#include "engine/MotionActions.h"
#include "engine/Sprite.h"

namespace mirelux::bench {
namespace {

// 200 nodes, each moving up and down for ever while turning: the frame update alone
// (timers, actions, dispatch), nothing drawn. Goal: under 100 µs.
void BM_FrameUpdate200MovingNodes(benchmark::State& state) {
  Director director;
  Resources& res = director.resources();
  useBenchResources(res);
  auto scene = Scene::create();
  for (int i = 0; i < 200; ++i) {
    auto n = Node::create();
    n->setPosition(i % 20 * 37.0, i / 20 * 120.0);
    n->runAction(RepeatForever::create(Sequence::create({MoveBy::create(4, {0, -80}), MoveBy::create(4, {0, 80})})));
    n->runAction(RepeatForever::create(RotateBy::create(3, 360)));
    scene->addChild(n);
  }
  director.runWithScene(scene);
  director.frame(0);
  for (auto _ : state) director.frame(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_FrameUpdate200MovingNodes)->Unit(benchmark::kMicrosecond);

// A full-screen background plus 50 sprites of 160 × 160 that change picture 7 to 10
// times a second, for ever.
ScenePtr backgroundAnd50Sprites(Resources& res) {
  res.addSpriteSheet("pets.plist");
  auto scene = Scene::create();
  auto bg = ImageView::create(res);
  bg->loadTexture("bench_bg.png");
  bg->setPosition(375, 667);
  scene->addChild(bg);
  for (int i = 0; i < 50; ++i) {
    auto s = Sprite::create(res);
    s->setPosition(80 + i % 5 * 150.0, 100 + i / 5 * 120.0);
    s->runAction(
        RepeatForever::create(Animate::create(Animation::fromPattern(res, "pet%d.png", 1, 8, 0.1 + i % 3 * 0.05))));
    scene->addChild(s);
  }
  return scene;
}

// A full-screen background plus 50 animated 160 × 160 sprites at design size, updated
// and drawn onto the 750 × 1334 offscreen picture. Goal: under 8 ms.
void BM_DrawnFrameBackgroundAnd50Sprites(benchmark::State& state) {
  Director director;
  Resources& res = director.resources();
  useBenchResources(res);
  HeadlessBackend backend(director);
  director.runWithScene(backgroundAnd50Sprites(res));
  director.frame(0);
  backend.drawFrame();  // pictures decoded once, as a running game has them
  for (auto _ : state) {
    director.frame(1.0 / 60);
    benchmark::DoNotOptimize(backend.drawFrame());
  }
}
BENCHMARK(BM_DrawnFrameBackgroundAnd50Sprites)->Unit(benchmark::kMillisecond);

// The same busy frame drawn as the window and the page draw it, only where it changed:
// the calls are kept and matched with the frame before, and the sprites that changed
// picture since are drawn again. Figure: the time of such a frame and the share of the
// frame it drew, beside a whole draw of it measured in the same run (the goal: no slower).
void BM_DrawnChangesBackgroundAnd50Sprites(benchmark::State& state) {
  Director director;
  Resources& res = director.resources();
  useBenchResources(res);
  HeadlessBackend backend(director);
  director.runWithScene(backgroundAnd50Sprites(res));
  director.frame(0);
  backend.drawChanges();
  const int WHOLE = 60;
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < WHOLE; ++i) {
    director.frame(1.0 / 60);
    benchmark::DoNotOptimize(backend.drawFrame());
  }
  double whole = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / WHOLE;
  double share = 0;
  for (auto _ : state) {
    director.frame(1.0 / 60);
    benchmark::DoNotOptimize(backend.drawChanges());
    share += director.lastDrawnShare();
  }
  state.counters["whole_draw_ms"] = whole * 1000;
  state.counters["drawn_share_of_frame_percent"] =
      share / double(std::max<benchmark::IterationCount>(state.iterations(), 1)) * 100;
}
BENCHMARK(BM_DrawnChangesBackgroundAnd50Sprites)->Unit(benchmark::kMillisecond);

// The physical floor of the frame above: the same pixels copied by SDL's software blitter
// with no engine in between.
void BM_RawBlitOfTheSamePixels(benchmark::State& state) {
  auto dir = benchResources();
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 750, 1334, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* bg = IMG_Load((dir / "bench_bg.png").string().c_str());
  SDL_Surface* sheet = IMG_Load((dir / "pets.png").string().c_str());
  SDL_SetSurfaceBlendMode(sheet, SDL_BLENDMODE_BLEND);
  SDL_Surface* bgc = SDL_ConvertSurface(bg, target->format, 0);
  SDL_Surface* sheetc = SDL_ConvertSurface(sheet, target->format, 0);
  SDL_SetSurfaceBlendMode(sheetc, SDL_BLENDMODE_BLEND);
  for (auto _ : state) {
    SDL_BlitSurface(bgc, nullptr, target, nullptr);
    for (int i = 0; i < 50; ++i) {
      SDL_Rect src{(i % 8) * 160, 0, 160, 160}, dst{i % 5 * 150, 1334 - 180 - i / 5 * 120, 160, 160};
      SDL_BlitSurface(sheetc, &src, target, &dst);
    }
    benchmark::DoNotOptimize(target->pixels);
  }
  for (auto s : {target, bg, sheet, bgc, sheetc}) SDL_FreeSurface(s);
}
BENCHMARK(BM_RawBlitOfTheSamePixels)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mirelux::bench
