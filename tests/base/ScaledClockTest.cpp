// The windowed run's clock: the wall clock read fresh, scaled about the start instant.
#include <gtest/gtest.h>

#include "base/ScaledClock.h"

#include <cmath>
#include <limits>

namespace mirelux {
namespace {

TEST(ScaledClock, FollowsTheWallScaledAboutTheStart) {
  struct Case {
    double scale;
    double wallAfter;        // seconds of wall time after the start
    std::int64_t gameAfter;  // seconds of game time after the start
  };
  for (const Case& c : {Case{1.0, 10.5, 10}, Case{60.0, 10.0, 600}, Case{0.5, 9.0, 4},
                        // a suspend of a day: the game catches up at once, not by the time it ran
                        Case{1.0, 86'400.0, 86'400}, Case{10.0, 86'400.0, 864'000},
                        // the wall set back an hour: passed on (the settlement waits for it)
                        Case{1.0, -3600.0, -3600}}) {
    double wall = 1'700'000'000.0;
    ScaledClock clock(c.scale, [&wall] { return wall; });
    wall += c.wallAfter;
    EXPECT_EQ(clock.now(), 1'700'000'000 + c.gameAfter) << c.scale << " " << c.wallAfter;
  }
}

TEST(ScaledClock, OnlySaneScalesAreTaken) {
  for (double bad : {0.0, -1.0, 1e300, 1e-9, std::numeric_limits<double>::infinity(), std::nan("")})
    EXPECT_FALSE(ScaledClock::saneScale(bad)) << bad;
  for (double good : {0.001, 1.0, 3600.0, 100000.0}) EXPECT_TRUE(ScaledClock::saneScale(good)) << good;
  double wall = 1e9;
  ScaledClock clock(1e300, [&wall] { return wall; });  // refused: runs at 1
  wall += 5;
  EXPECT_EQ(clock.now(), 1'000'000'005);
}

}  // namespace
}  // namespace mirelux
