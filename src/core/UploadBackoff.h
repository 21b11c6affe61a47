#pragma once
#include <cstdint>

#include "base/SeededRandom.h"

namespace mirelux {

// When the event upload may try again after a failure that may pass (no network, a 5xx,
// a time-out): the wait doubles from FIRST_WAIT seconds with each failure in a row, up
// to MAX_WAIT, and is drawn between half and all of that so that many games do not come
// back at the same second. A success starts over. The draws come from a source of its
// own, so they never shift the island's timelines.
class UploadBackoff {
 public:
  static constexpr std::int64_t FIRST_WAIT = 2;
  static constexpr std::int64_t MAX_WAIT = 300;

  explicit UploadBackoff(std::uint64_t seed) : random_(seed) {}

  // Whether a post may start at `now`. A clock set back by more than the longest wait
  // does not hold the queue up.
  bool due(std::int64_t now) const { return failures_ == 0 || now >= nextTry_ || nextTry_ - now > MAX_WAIT; }
  void failed(std::int64_t now);
  void succeeded() { failures_ = 0; }

  int failures() const { return failures_; }
  // The moment of the next try; meaningful while failures() > 0.
  std::int64_t nextTry() const { return nextTry_; }

 private:
  SeededRandom random_;
  int failures_ = 0;
  std::int64_t nextTry_ = 0;
};

}  // namespace mirelux
