#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

#include "server/RecordStore.h"

namespace mirelux::server {

// Bounds the logins, whose key check costs a few milliseconds of a worker's time each.
// Per address: a bucket of `perAddress` logins that refills over a minute, in this
// server only: it guards this server's own time, and many phones share one carrier
// address, so it is generous. An IPv6 client holds a whole /64, so the /64 is its
// address here (addressBlock): new addresses out of one block share one bucket. Per player: `perPlayer` attempts in a
// window of `windowSeconds`, counted in the store, so that servers sharing it count together and a load balancer
// spreading one player's attempts over many servers gains nothing.
class LoginLimiter {
 public:
  struct Settings {
    int perAddress = 600;  // logins a minute from one address (0: no bound)
    int perPlayer = 10;    // attempts per window for one player (0: no bound)
    std::int64_t windowSeconds = 60;
  };
  using Clock = std::function<std::int64_t()>;  // whole seconds

  struct Verdict {
    bool admitted = true;
    std::int64_t retryAfter = 0;  // seconds, when refused
    std::string why;
  };

  LoginLimiter(RecordStore& store, Settings settings, Clock clock);

  // Counts one login of `player` from `address`. Throws StoreError when the store fails.
  Verdict admit(const std::string& address, const std::string& player);

  std::size_t addressesHeld() const;

 private:
  Verdict admitAddress(const std::string& address, std::int64_t now);

  struct Bucket {
    double tokens;
    std::int64_t at;
  };
  RecordStore& store_;
  Settings settings_;
  Clock clock_;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace mirelux::server
