// Fuzzes the bounded JSON reader every outside file and reply goes through: whatever the
// text, it must not crash; what it accepts keeps within the limits and survives writing
// and reading back; what it refuses for depth is deeper than the limit.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/JsonDepth.h"
#include "core/BoundedJson.h"

using namespace mirelux;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const JsonLimits limits{1u << 20, 64};
  std::string why;
  auto got = parseBoundedJson(text, limits, &why);
  if (!got) {
    if (why.empty()) __builtin_trap();
    if (why.rfind("nested deeper", 0) == 0 && jsonDepth(text, limits.maxDepth) <= limits.maxDepth) __builtin_trap();
    return 0;
  }
  const std::string again = got->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (jsonDepth(again, limits.maxDepth) > limits.maxDepth) __builtin_trap();
  auto back = parseBoundedJson(again, JsonLimits{again.size(), limits.maxDepth}, &why);
  if (!back) __builtin_trap();
  return 0;
}
