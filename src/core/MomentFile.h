#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "base/Console.h"
#include "core/Storage.h"

namespace mirelux {

// A small side file that holds one moment in whole seconds ("1798120000\n").
// `read` gives nothing when the file is absent, and names a file that holds no such
// moment on the console, followed by `thenWhat` (what the game does instead).
std::optional<std::int64_t> readMomentFile(const Storage& storage, const char* file, Console& console,
                                           const std::string& thenWhat);
// Replaces the file durably; gives the reason when it cannot.
std::optional<std::string> writeMomentFile(Storage& storage, const char* file, std::int64_t moment);

}  // namespace mirelux
