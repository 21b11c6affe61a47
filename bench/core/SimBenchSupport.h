#pragma once
// Shared pieces of the simulation benchmarks: a console that drops every line and the
// longest food of the shipped tables.
#include <cstdint>
#include <string_view>

#include "base/Console.h"
#include "core/Registry.h"

namespace mirelux::bench {

class NullConsole : public Console {
 public:
  void line(std::string_view) override {}
  void diag(std::string_view) override {}
};

inline std::int64_t longestFoodOf(const Registry& r) {
  std::int64_t best = 0, longest = -1;
  for (const auto& [id, thing] : r.tables.ThingsTable)
    if (thing.duration > longest) {
      longest = thing.duration;
      best = id;
    }
  return best;
}

}  // namespace mirelux::bench
