// The event upload's cost at each 2-second tick when there is nothing to send, and the
// HTTP client's cost per frame when nothing is open: no allocation (counted here) and no
// system call (poll returns before it reaches libcurl).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "core/DataManager.h"
#include "net/CurlHttp.h"
#include "support/TestWorld.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

// The replacements are kept out of line: inlined into a call site, the compiler sees the
// malloc() of one paired with the free() of the other, or with a plain operator delete,
// and warns of a mismatch (-Wmismatched-new-delete) that is not there.
[[gnu::noinline]] void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using mirelux::CurlHttp;
using mirelux::test::TestWorld;

void BM_IdleTickLoggedIn(benchmark::State& state) {
  CurlHttp http;
  TestWorld::Options o;
  o.http = &http;
  o.host.userLoginStatus = [] { return 1; };
  TestWorld world(o);
  auto& dm = *world.registry().dataManager;
  const long before = allocations.load();
  for (auto _ : state) {
    dm.sendSyncToServer();  // the end of the settlement's tick
    http.poll();            // a frame
  }
  state.counters["allocs_per_tick"] =
      benchmark::Counter(static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_IdleTickLoggedIn);

void BM_IdleTickLoggedOutWithQueuedRecords(benchmark::State& state) {
  CurlHttp http;
  TestWorld::Options o;
  o.http = &http;
  TestWorld world(o);
  auto& dm = *world.registry().dataManager;
  for (int k = 0; k < 100; ++k) dm.foodEmpty_toServer(k);
  const long before = allocations.load();
  for (auto _ : state) {
    dm.sendSyncToServer();
    http.poll();
  }
  state.counters["allocs_per_tick"] =
      benchmark::Counter(static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_IdleTickLoggedOutWithQueuedRecords);

void BM_FramePollNothingOpen(benchmark::State& state) {
  CurlHttp http;
  const long before = allocations.load();
  for (auto _ : state) http.poll();
  state.counters["allocs_per_poll"] =
      benchmark::Counter(static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FramePollNothingOpen);

}  // namespace
