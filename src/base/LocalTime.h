#pragma once
#include <cstdint>

namespace mirelux {

// How far the machine's local time is ahead of UTC at the moment `utcSeconds`, in
// seconds (negative west of Greenwich; daylight saving included).
std::int64_t localUtcOffset(std::int64_t utcSeconds);

}  // namespace mirelux
