/*
 * Drives timers by hand with chosen frame lengths and counts their ticks, so no real time passes.
 * A timer keeps the time left over from one update for the next, and an update may tick it several
 * times. Callbacks may cancel or add timers, or throw, while an update is running.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/ErrorHandler.h"
#include "engine/FrameScheduler.h"

namespace mirelux::test {
namespace {

TEST(FrameScheduler, ATimerTicksOncePerIntervalOnSixtiethFrames) {
  // The loading bar: 0.05 s steps, 25 of them in 1.25 s of 1/60 s frames.
  FrameScheduler s;
  int ticks = 0;
  s.scheduleRepeating(0.05, [&] { ++ticks; });
  // The 75 inexact steps add up to about 1.25 s, and rounding must not cost the 25th tick.
  for (int i = 0; i < 75; ++i) s.update(1.0 / 60);
  EXPECT_EQ(ticks, 25);
  s.update(1.0 / 60);
  s.update(1.0 / 60);
  // After 77 frames 1.283 s have passed; the 26th tick is due at 1.30 s, which is frame 78.
  EXPECT_EQ(ticks, 25);
  s.update(1.0 / 60);
  EXPECT_EQ(ticks, 26);
}

TEST(FrameScheduler, ALongFrameCatchesUpEveryTick) {
  FrameScheduler s;
  int ticks = 0;
  s.scheduleRepeating(2.0, [&] { ++ticks; });
  s.update(7.0);
  // Ticks fall at 2, 4 and 6 s; the second left over makes the next one due at 8 s.
  EXPECT_EQ(ticks, 3);
  s.update(1.0);
  EXPECT_EQ(ticks, 4);
}

TEST(FrameScheduler, ATimerCanCancelItselfOrAnotherWhileTicking) {
  FrameScheduler s;
  int a = 0, b = 0;
  Scheduler::TimerId ida = 0, idb = 0;
  // The callback holds the id by reference, because it is assigned only after the timer has been
  // made.
  ida = s.scheduleRepeating(0.1, [&] {
    if (++a == 2) s.cancel(ida);
  });
  idb = s.scheduleRepeating(0.1, [&] { ++b; });
  s.scheduleRepeating(0.25, [&] { s.cancel(idb); });
  s.update(1.0);  // a would tick 10 times but stops after 2
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 10);  // cancelled only after its own turn in this frame
  s.update(1.0);
  EXPECT_EQ(b, 10);
  EXPECT_FALSE(s.isScheduled(ida));
  EXPECT_FALSE(s.isScheduled(idb));
}

TEST(FrameScheduler, AThrowingTickIsReportedAndTheTimerGoesOn) {
  std::vector<std::string> seen;
  ErrorReporter errors;
  errors.setHandler([&](const std::string& m, const std::string& w) { seen.push_back(m + " @ " + w); });
  FrameScheduler s(errors);
  int ticks = 0;
  s.scheduleRepeating(0.5, [&] {
    ++ticks;
    throw std::runtime_error("tick failed");
  });
  s.update(0.5);
  s.update(0.5);
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(seen, (std::vector<std::string>{"tick failed @ a timer", "tick failed @ a timer"}));
}

TEST(FrameScheduler, OnceTimersAndBadIntervals) {
  FrameScheduler s;
  int once = 0;
  s.scheduleOnce(0.3, [&] { ++once; });
  s.update(0.2);
  EXPECT_EQ(once, 0);
  s.update(0.2);
  s.update(5);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(s.count(), 0u);
  EXPECT_THROW(s.scheduleRepeating(0, [] {}), std::exception);
  EXPECT_THROW(s.scheduleRepeating(-1, [] {}), std::exception);
}

TEST(FrameScheduler, TimersMadeDuringATickStartNextFrame) {
  FrameScheduler s;
  int inner = 0;
  s.scheduleOnce(0, [&] { s.scheduleRepeating(0.01, [&] { ++inner; }); });
  s.update(1.0);
  EXPECT_EQ(inner, 0);
  // None of the earlier 1.0 s counts for the inner timer, so 0.05 / 0.01 gives 5 ticks.
  s.update(0.05);
  EXPECT_EQ(inner, 5);
}

}  // namespace
}  // namespace mirelux::test
