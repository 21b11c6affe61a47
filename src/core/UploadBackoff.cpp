/*
 * Turns the number of failures in a row into the moment of the next try.
 */
#include "core/UploadBackoff.h"

#include <algorithm>
#include <cmath>

namespace mirelux {

void UploadBackoff::failed(std::int64_t now) {
  ++failures_;
  // The third failure gives 2 << 2 = 8 seconds, drawn from 4 up to 8; the limit on doublings keeps
  // the shift from overflowing.
  const int doublings = std::min(failures_ - 1, 16);
  const std::int64_t wait = std::min<std::int64_t>(MAX_WAIT, FIRST_WAIT << doublings);
  const double drawn = static_cast<double>(wait) * (0.5 + 0.5 * random_.unit());
  nextTry_ = now + std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(drawn)));
}

}  // namespace mirelux
