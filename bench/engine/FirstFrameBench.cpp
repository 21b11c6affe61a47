// Time to the first drawn frame: everything a headless run does from nothing (SDL and
// font start-up, a director and backend, a layout with a full-screen picture and a sheet,
// the screen switch, decoding the pictures and drawing). Goal: under 300 ms. The process
// start itself (loading the program) comes on top; BM_ProcessStartToFirstFrame measures
// it with the game's binary when that is built.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "BenchScene.h"
#include "backends/headless/HeadlessBackend.h"
#include "engine/Director.h"
#include "engine/ImageView.h"
#include "engine/LayoutLoader.h"

namespace mirelux::bench {
namespace {

void BM_FirstDrawnFrame(benchmark::State& state) {
  auto dir = benchResources();
  std::ofstream(dir / "First.csb") << R"({"format":"mirelux-layout","version":1,"size":[750,1334],
      "sheets":["pets.plist"],
      "nodes":[{"kind":"Image","name":"bg","picture":"bench_bg.png","position":[375,667]},
               {"kind":"Sprite","name":"sp","frame":"pet1.png","position":[375,400]},
               {"kind":"Text","name":"t","text":"0%","fontSize":32,"position":[375,200]}]})";
  for (auto _ : state) {
    Director director;
    Resources& res = director.resources();
    useBenchResources(res);
    HeadlessBackend backend(director);
    auto scene = Scene::create();
    auto root = LayoutLoader::load(res, "First.csb");
    fitToScreen(*root, director.visibleSize());
    scene->addChild(root);
    director.runWithScene(scene);
    director.frame(0);
    benchmark::DoNotOptimize(backend.drawFrame());
  }
}
BENCHMARK(BM_FirstDrawnFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

// The game's binary run headless with a script that only takes a screenshot: from the
// process start to the first drawn frame on disk (plus the process's exit).
void BM_ProcessStartToFirstFrame(benchmark::State& state) {
  auto exe = std::filesystem::path(MIRELUX_BUILD_DIR) / "src" / "mirelux";
  if (!std::filesystem::exists(exe)) {
    state.SkipWithError("the game's binary is not built");
    return;
  }
  auto dir = std::filesystem::path(MIRELUX_BUILD_DIR) / "bench-res" / "first-frame";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "first.script") << "screenshot " << (dir / "first.png").string() << "\nquit\n";
  std::string cmd = exe.string() + " --headless --host none --data-dir " + (dir / "data").string() + " --script " +
                    (dir / "first.script").string() + " > /dev/null 2>&1";
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError("the game's headless run failed");
      return;
    }
  }
}
BENCHMARK(BM_ProcessStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace mirelux::bench
