/*
 * Decides whether a login may go on, first by a token bucket in memory for the address block, then
 * by a count in the store for the player. A login refused by its address never reaches the store,
 * so it does not use up the player's attempts.
 */
#include "server/LoginLimiter.h"

#include <algorithm>
#include <cmath>

#include "server/AddressBlock.h"

namespace mirelux::server {

namespace {
// Addresses held at most; past it the full buckets (those that forgot their logins) go.
constexpr std::size_t ADDRESS_LIMIT = 100'000;
}  // namespace

LoginLimiter::LoginLimiter(RecordStore& store, Settings settings, Clock clock)
    : store_(store), settings_(settings), clock_(std::move(clock)) {}

std::size_t LoginLimiter::addressesHeld() const {
  std::lock_guard lock(mutex_);
  return buckets_.size();
}

LoginLimiter::Verdict LoginLimiter::admitAddress(const std::string& address, std::int64_t now) {
  const double capacity = settings_.perAddress;
  const double perSecond = capacity / 60.0;
  // With perAddress 600 a bucket gains 10 tokens a second: 5 tokens left at second 100 are 35 at
  // 103. A clock that went back adds nothing.
  auto refilled = [&](const Bucket& b) {
    return std::min(capacity, b.tokens + perSecond * static_cast<double>(std::max<std::int64_t>(0, now - b.at)));
  };
  std::lock_guard lock(mutex_);
  if (buckets_.size() >= ADDRESS_LIMIT && !buckets_.count(address)) {
    std::erase_if(buckets_, [&](const auto& entry) { return refilled(entry.second) >= capacity; });
    // Most addresses still busy (a flood from very many addresses): start afresh rather
    // than grow without bound, or sweep again at the next new address.
    if (buckets_.size() > ADDRESS_LIMIT / 2) buckets_.clear();
  }
  auto [it, fresh] = buckets_.try_emplace(address, Bucket{capacity, now});
  Bucket& b = it->second;
  if (!fresh) b = Bucket{refilled(b), now};
  if (b.tokens >= 1.0) {
    b.tokens -= 1.0;
    return {};
  }
  Verdict v;
  v.admitted = false;
  // The wait until one whole token is there, rounded up: at 30 a minute, 0.25 tokens lack 0.75,
  // which takes 1.5 s and gives 2.
  v.retryAfter = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil((1.0 - b.tokens) / perSecond)));
  v.why = "too many logins from this address; try again in " + std::to_string(v.retryAfter) + " s";
  return v;
}

LoginLimiter::Verdict LoginLimiter::admit(const std::string& address, const std::string& player) {
  const std::int64_t now = clock_();
  if (settings_.perAddress > 0) {
    Verdict v = admitAddress(addressBlock(address), now);
    if (!v.admitted) return v;
  }
  if (settings_.perPlayer <= 0) return {};
  const auto window = store_.countLogin(player, now, settings_.windowSeconds);
  // The count includes this attempt, so with perPlayer 10 the tenth passes and the eleventh is
  // refused.
  if (window.attempts <= settings_.perPlayer) return {};
  Verdict v;
  v.admitted = false;
  // A window begun at 1000 and lasting 60 s leaves 15 s at 1045.
  v.retryAfter = std::max<std::int64_t>(1, window.start + settings_.windowSeconds - now);
  v.why = "too many logins for ssid " + player + "; try again in " + std::to_string(v.retryAfter) + " s";
  return v;
}

}  // namespace mirelux::server
