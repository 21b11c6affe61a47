#pragma once
#include <cstdint>
#include <string>

namespace mirelux {

// Gold as the pills show it: up to 7 digits as they are ("1234567"), larger amounts in
// millions, billions and so on with one decimal below 100 of the unit ("12.3M", "123M",
// "1.2B"), always rounded down, so a number never runs out of its pill and never shows
// more than the player has.
std::string goldText(std::int64_t gold);

}  // namespace mirelux
