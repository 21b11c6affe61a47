#include <gtest/gtest.h>

#include "server/LoginLimiter.h"
#include "server/SqliteStore.h"

namespace mirelux::server {
namespace {

// A flood of logins from ever new addresses keeps the limiter's memory bounded, and
// every one of them, being the first of its address, is let through.
TEST(LoginLimiter, AFloodOfNewAddressesHoldsBoundedMemory) {
  SqliteStore store(":memory:");
  std::int64_t now = 1000;
  LoginLimiter limiter(store, {5, 0, 60}, [&] { return now; });
  for (int k = 0; k < 250'000; ++k) {
    if (k % 50'000 == 0) ++now;
    ASSERT_TRUE(limiter.admit("10." + std::to_string(k), "alice").admitted) << k;
  }
  EXPECT_LE(limiter.addressesHeld(), 100'000u);
}

// The bucket refills at its rate a minute, never beyond its size, and a refusal tells
// when the next token comes.
TEST(LoginLimiter, TheAddressBucketRefillsAtItsRateUpToItsSize) {
  SqliteStore store(":memory:");
  std::int64_t now = 1000;
  LoginLimiter limiter(store, {120, 0, 60}, [&] { return now; });  // two a second
  for (int k = 0; k < 120; ++k) ASSERT_TRUE(limiter.admit("a", "p").admitted) << k;
  auto refused = limiter.admit("a", "p");
  EXPECT_FALSE(refused.admitted);
  EXPECT_EQ(refused.retryAfter, 1);
  EXPECT_TRUE(limiter.admit("b", "p").admitted) << "another address has its own bucket";
  struct Step {
    std::int64_t wait;
    int admitted;  // of 10 tries
  };
  const Step steps[] = {{1, 2}, {3, 6}, {0, 0}, {3600, 10}};
  for (const auto& step : steps) {
    now += step.wait;
    int n = 0;
    for (int k = 0; k < 10; ++k) n += limiter.admit("a", "p").admitted ? 1 : 0;
    EXPECT_EQ(n, step.admitted) << "after " << step.wait << " s";
  }
  // An hour refills the whole bucket, and no more.
  now += 3600;
  int n = 0;
  for (int k = 0; k < 200; ++k) n += limiter.admit("a", "p").admitted ? 1 : 0;
  EXPECT_EQ(n, 120);
}

// Fresh addresses out of one IPv6 /64 are one client: they share its bucket, while the
// next /64 and IPv4 clients keep their own.
TEST(LoginLimiter, AddressesOfOneIpv6BlockShareOneBucket) {
  SqliteStore store(":memory:");
  LoginLimiter limiter(store, {5, 0, 60}, [] { return std::int64_t{1000}; });
  for (int k = 0; k < 5; ++k) ASSERT_TRUE(limiter.admit("2001:db8:1:2::" + std::to_string(k + 1), "p").admitted) << k;
  const auto refused = limiter.admit("2001:db8:1:2:abcd::9", "p");
  EXPECT_FALSE(refused.admitted);
  EXPECT_NE(refused.why.find("too many logins from this address"), std::string::npos) << refused.why;
  EXPECT_TRUE(limiter.admit("2001:db8:1:3::1", "p").admitted);
  EXPECT_TRUE(limiter.admit("192.0.2.1", "p").admitted);
  EXPECT_EQ(limiter.addressesHeld(), 3u);
}

TEST(LoginLimiter, ZeroMeansNoBound) {
  SqliteStore store(":memory:");
  LoginLimiter limiter(store, {0, 0, 60}, [] { return std::int64_t{1000}; });
  for (int k = 0; k < 2000; ++k) ASSERT_TRUE(limiter.admit("a", "p").admitted);
  EXPECT_EQ(limiter.addressesHeld(), 0u);
}

}  // namespace
}  // namespace mirelux::server
