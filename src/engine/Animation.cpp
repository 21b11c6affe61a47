/*
 * Builds an animation by filling each number of a range into a name pattern and looking the name
 * up in the loaded sheets. Bad patterns, ranges and delays throw before an animation is given
 * back.
 */
#include "engine/Animation.h"

#include "engine/PlatformError.h"
#include "engine/Resources.h"

namespace mirelux {

// Copies the pattern and replaces its number field: "cat%03d" with 7 gives "cat007".
std::string formatFrameName(const std::string& pattern, int number) {
  std::string out;
  int filled = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') {
      out += pattern[i];
      continue;
    }
    size_t j = i + 1;
    bool zero = j < pattern.size() && pattern[j] == '0';
    if (zero) ++j;
    int width = 0;
    while (j < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[j])))
      width = width * 10 + (pattern[j++] - '0');
    if (j >= pattern.size() || pattern[j] != 'd' || width > 9)
      throw PlatformError("frame name pattern \"" + pattern + "\": only %d (or %0Nd) may follow a %");
    std::string digits = std::to_string(number);
    // The width is a minimum: "%02d" with 123 keeps all three digits.
    if (int(digits.size()) < width) digits.insert(0, width - digits.size(), zero ? '0' : ' ');
    out += digits;
    ++filled;
    // j stands on the 'd'; the loop's own increment steps past it.
    i = j;
  }
  if (filled != 1) throw PlatformError("frame name pattern \"" + pattern + "\" must hold exactly one number (%d)");
  return out;
}

Animation Animation::fromPattern(const Resources& resources, const std::string& pattern, int from, int to,
                                 double delay) {
  if (to < from)
    throw PlatformError("frame animation \"" + pattern + "\": empty number range " + std::to_string(from) + " to " +
                        std::to_string(to));
  // Written as a negation so that NaN is refused too; Animate divides by this delay.
  if (!(delay > 0)) throw PlatformError("frame animation \"" + pattern + "\": the delay per frame must be positive");
  Animation a;
  a.delayPerFrame = delay;
  // Both ends are included, so from == to gives one frame and the list is never empty.
  for (int n = from; n <= to; ++n)
    a.frames.push_back(resources.requireFrame(formatFrameName(pattern, n), "frame animation \"" + pattern + "\""));
  return a;
}

}  // namespace mirelux
