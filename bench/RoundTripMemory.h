#pragma once
// The figures of a memory bench that visits screens and comes back: the process's
// resident memory and the canvas's texture bytes after the first visit and after the
// round, each beside its goal of 110 % of the first visit measured in the same run; the
// text lines' bytes beside their bound, and the pictures decoded during the round.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstddef>
#include <fstream>

#include "backends/sdl/SdlCanvas.h"

namespace mirelux::bench {

inline std::size_t residentBytes() {
  std::ifstream in("/proc/self/statm");
  std::size_t pages = 0, resident = 0;
  in >> pages >> resident;
  return resident * std::size_t(sysconf(_SC_PAGESIZE));
}

class RoundTripMemory {
 public:
  explicit RoundTripMemory(const SdlCanvas& canvas) : canvas_(canvas) {}
  void firstVisitDone() { first_ = now(); }
  void roundDone() { back_ = now(); }
  void report(benchmark::State& state) const {
    state.counters["first_visit_MB"] = first_.resident / 1e6;
    state.counters["after_round_MB"] = back_.resident / 1e6;
    state.counters["goal_MB"] = 1.10 * first_.resident / 1e6;
    state.counters["textures_first_MB"] = first_.textures / 1e6;
    state.counters["textures_after_round_MB"] = back_.textures / 1e6;
    state.counters["textures_goal_MB"] = 1.10 * first_.textures / 1e6;
    state.counters["texture_cache_bound_MB"] = double(SdlCanvas::CACHE_BYTES) / 1e6;
    state.counters["text_lines_after_round_MB"] = back_.text / 1e6;
    state.counters["text_lines_bound_MB"] = double(SdlCanvas::TEXT_BYTES) / 1e6;
    state.counters["decodes_in_round"] = back_.decodes - first_.decodes;
  }

 private:
  struct Reading {
    double resident = 0, textures = 0, text = 0, decodes = 0;
  };
  Reading now() const {
    return {double(residentBytes()), double(canvas_.textureBytes()), double(canvas_.textBytes()),
            double(canvas_.decodeCount())};
  }
  const SdlCanvas& canvas_;
  Reading first_, back_;
};

}  // namespace mirelux::bench
