#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/BoundedJson.h"
#include "core/Storage.h"

namespace mirelux {

class Console;

// The small side files of the writable directory ("musicdata.txt", "firstlogindata.txt",
// "syncdata.txt"): one map from text keys to numbers, texts, booleans, nested maps and
// lists, kept as JSON text, written whole and read back whole.

// Reads the map of `name`. Gives nothing when the file is missing, cannot be read, is
// over `limits`, is not JSON or is not a map; then `error` (when given) receives a
// message that names the file and the fault, for example "musicdata.txt: not valid JSON
// (at byte 7)". A missing file gives the message "<name>: missing".
std::optional<nlohmann::json> readKeyValueFile(const Storage& storage, const std::string& name,
                                               std::string* error = nullptr,
                                               const JsonLimits& limits = SMALL_FILE_LIMITS);

// Reads a side file for the game to start with: a missing file gives nothing quietly; a
// file that is there but cannot be used gives nothing, is moved aside (moveAside, stamped
// with `now`) so that no later write overwrites its bytes, and `console` gets one
// diagnostic naming the fault, `consequence` (what the game does instead) and where the
// bytes are kept.
std::optional<nlohmann::json> readSideFile(Storage& storage, const std::string& name, const JsonLimits& limits,
                                           std::int64_t now, Console& console, const std::string& consequence);

// Replaces the content of `name` with `map` in one atomic step (temporary file, fsync,
// rename, directory fsync). Gives the reason when it fails; the old content then stays.
// `map` must be a JSON object.
std::optional<std::string> writeKeyValueFile(Storage& storage, const std::string& name, const nlohmann::json& map);

}  // namespace mirelux
