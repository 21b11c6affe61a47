/*
 * Parses JSON text only after its size and nesting depth have passed the limits, and turns parser
 * exceptions into an empty result with a reason.
 */
#include "core/BoundedJson.h"

#include "base/JsonDepth.h"

namespace mirelux {

std::optional<nlohmann::json> parseBoundedJson(std::string_view text, const JsonLimits& limits, std::string* why) {
  auto fail = [why](std::string reason) -> std::optional<nlohmann::json> {
    // The caller may pass null when it does not need the reason.
    if (why) *why = std::move(reason);
    return std::nullopt;
  };
  if (text.size() > limits.maxBytes) return fail("larger than " + std::to_string(limits.maxBytes) + " bytes");
  if (jsonDepth(text, limits.maxDepth) > limits.maxDepth)
    return fail("nested deeper than " + std::to_string(limits.maxDepth) + " levels");
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    // This type derives from the one caught below, so its handler must come first.
    return fail("not valid JSON (at byte " + std::to_string(e.byte) + ")");
  } catch (const nlohmann::json::exception& e) {  // a number too large to hold, and the like
    return fail(std::string("not usable JSON: ") + e.what());
  }
}

}  // namespace mirelux
