/*
 * Takes the offset from the C library's conversion to local time, and gives 0 when the moment
 * cannot be converted.
 */
#include "base/LocalTime.h"

#include <ctime>

namespace mirelux {

std::int64_t localUtcOffset(std::int64_t utcSeconds) {
  const std::time_t t = static_cast<std::time_t>(utcSeconds);
  std::tm local{};
  if (!localtime_r(&t, &local)) return 0;
  return local.tm_gmtoff;
}

}  // namespace mirelux
