// What a real window costs the processor while a screen like the main island moves: the
// window backend's own loop on whatever display is set (an X display for the figures:
// xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/engine_bench --benchmark_filter=Window).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "BenchScene.h"
#include "backends/sdl/WindowBackend.h"
#include "engine/Director.h"

namespace mirelux::bench {
namespace {

double processorSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);  // every thread: the OpenGL driver's too
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct Cost {
  double percentOfCore = 0;
  double drawsPerSecond = 0;
  bool inParts = false;
};

// `seconds` of the island in a window, paced as WindowBackend::run paces it (60 frames a
// second at most, asleep while nothing moves).
Cost islandInAWindow(bool musicNote, bool presentInParts, double seconds) {
  Director director(Size{450, 800});
  useBenchResources(director.resources());
  director.resources().addSpriteSheet("pets.plist");
  WindowBackend::Options options;
  options.presentInParts = presentInParts;
  WindowBackend window(director, options);
  director.runWithScene(slowlyMovingIsland(director.resources(), musicNote));
  using clock = std::chrono::steady_clock;
  auto last = clock::now();
  // A second to settle (the first draws, the driver's shaders), then the measure.
  auto measureFrom = last + std::chrono::seconds(1);
  auto until = measureFrom + std::chrono::duration<double>(seconds);
  double cpu0 = 0;
  unsigned long draws0 = 0;
  bool measuring = false;
  while (true) {
    auto now = clock::now();
    if (!measuring && now >= measureFrom) {
      measuring = true;
      cpu0 = processorSeconds();
      draws0 = director.drawCount();
    }
    if (now >= until) break;
    double real = std::min(std::chrono::duration<double>(now - last).count(), 0.25);
    last = now;
    window.frame(real);
    if (director.isIdle() && !director.needsDraw()) {
      window.waitWhileIdle();
      continue;
    }
    double spent = std::chrono::duration<double>(clock::now() - now).count();
    if (spent < 1.0 / 60) SDL_Delay(Uint32((1.0 / 60 - spent) * 1000));
  }
  Cost c;
  c.percentOfCore = (processorSeconds() - cpu0) / seconds * 100;
  c.drawsPerSecond = double(director.drawCount() - draws0) / seconds;
  c.inParts = window.presentsInParts();
  return c;
}

// The island with the music off (0) and on (1), its turning note drawn too. Figure: the
// share of one core with each draw putting only its changed areas on the screen, beside
// the same loop presenting the whole frame at each draw (as before), measured in the same
// run, and the goal: half of that.
void BM_WindowIslandShareOfACore(benchmark::State& state) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    state.SkipWithError("no display: run under xvfb-run -a -s \"-screen 0 1280x1024x24\"");
    return;
  }
  const bool note = state.range(0) != 0;
  const double SECONDS = 8;  // one round of the airship
  Cost whole, parts;
  for (auto _ : state) {
    whole = islandInAWindow(note, false, SECONDS);
    parts = islandInAWindow(note, true, SECONDS);
  }
  if (!parts.inParts) state.SkipWithError("this window's driver cannot present in parts: both figures are whole");
  state.counters["moving_percent_of_core"] = parts.percentOfCore;
  state.counters["whole_presents_percent_of_core"] = whole.percentOfCore;
  state.counters["goal_percent_of_core_half_of_whole_presents"] = whole.percentOfCore / 2;
  state.counters["draws_per_second"] = parts.drawsPerSecond;
}
BENCHMARK(BM_WindowIslandShareOfACore)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace mirelux::bench
