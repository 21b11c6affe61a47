/*
 * Renames a file to the first free name derived from its own and the given time, leaving its bytes
 * unchanged.
 */
#include "core/MoveAside.h"

namespace mirelux {

std::optional<std::string> moveAside(Storage& storage, const std::string& name, std::int64_t epoch) {
  if (!storage.exists(name)) return std::nullopt;
  const std::string base = name + ".damaged-" + std::to_string(epoch);
  std::string target = base;
  // With the base name and ".2" both taken, the loop stops at ".3".
  for (int n = 2; storage.exists(target); ++n) target = base + "." + std::to_string(n);
  if (!storage.rename(name, target)) return std::nullopt;
  return target;
}

}  // namespace mirelux
