#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "core/Storage.h"

namespace mirelux {

// Keeps a file that failed its check: renames `name` to "<name>.damaged-<epoch>" (with
// ".2", ".3", ... appended when that name is taken) so that nothing overwrites it. Gives
// the new name, or nothing when the file does not exist or cannot be renamed.
std::optional<std::string> moveAside(Storage& storage, const std::string& name, std::int64_t epoch);

}  // namespace mirelux
