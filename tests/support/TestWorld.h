#pragma once
#include <memory>

#include "base/Console.h"
#include "base/ManualClock.h"
#include "base/SeededRandom.h"
#include "core/MemoryStorage.h"
#include "core/Registry.h"
#include "support/ManualScheduler.h"
#include "support/MemoryPreferences.h"

namespace mirelux::test {

// A fresh game world for one test: a manual clock, a seeded random source, storage in
// memory, a console that keeps its lines, manual timers and the shipped tables, and the
// registry over them, which the world owns (nothing reaches it through a global).
class TestWorld {
 public:
  struct Options {
    std::int64_t clock = 1'700'000'000;
    std::uint64_t seed = 1;
    std::filesystem::path resourceRoot = MIRELUX_SOURCE_DIR;  // the committed res/ tree
    HostFunctions host;
    Storage* storage = nullptr;  // default: the world's MemoryStorage
    RandomSource* random = nullptr;
    Http* http = nullptr;
    bool fill = true;
  };
  TestWorld() : TestWorld(Options{}) {}
  explicit TestWorld(Options o);
  ~TestWorld();

  Registry& registry() { return *reg_; }

  ManualClock clock;
  SeededRandom random;
  MemoryStorage storage;
  CapturingConsole console;
  ManualScheduler scheduler;
  MemoryPreferences prefs;

 private:
  std::unique_ptr<Registry> reg_;
};

}  // namespace mirelux::test
