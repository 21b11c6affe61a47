/*
 * Turns an amount of gold into short text, working on the unsigned magnitude and putting the sign
 * back at the end.
 */
#include "app/kit/GoldText.h"

namespace mirelux {

namespace {
constexpr std::uint64_t PLAIN_BELOW = 10'000'000;
}

std::string goldText(std::int64_t gold) {
  const bool negative = gold < 0;
  // The magnitude, also of the lowest value, which has no positive twin.
  const std::uint64_t n = negative ? std::uint64_t(-(gold + 1)) + 1 : std::uint64_t(gold);
  const std::string sign = negative ? "-" : "";
  if (n < PLAIN_BELOW) return sign + std::to_string(n);
  static const char* const UNITS[] = {"M", "B", "T", "Qa", "Qi"};
  std::uint64_t unit = 1'000'000;
  int u = 0;
  // Stops at the last unit, so the index stays in UNITS and 10^18 still fits 64 bits.
  while (u < 4 && n / unit >= 1000) {
    unit *= 1000;
    ++u;
  }
  const std::uint64_t whole = n / unit;
  std::string text = std::to_string(whole);
  if (whole < 100) {
    // Cut, not rounded: 12,345,678 gives whole 12 and tenth 345,678 / 100,000 = 3, so "12.3M";
    // 1,050,000,000 gives "1B".
    const std::uint64_t tenth = (n % unit) / (unit / 10);
    if (tenth != 0) text += "." + std::to_string(tenth);
  }
  return sign + text + UNITS[u];
}

}  // namespace mirelux
