#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/Storage.h"

namespace mirelux {

// The small side files of the writable directory ("musicdata.txt", "firstlogindata.txt",
// "syncdata.txt"): one map from text keys to numbers, texts, booleans, nested maps and
// lists, kept as JSON text, written whole and read back whole.

// Reads the map of `name`. Gives nothing when the file is missing, cannot be read, is not
// JSON or is not a map; then `error` (when given) receives a message that names the file
// and the fault, for example "musicdata.txt: not valid JSON (at byte 7)". A missing file
// gives the message "<name>: missing".
std::optional<nlohmann::json> readKeyValueFile(const Storage& storage, const std::string& name,
                                               std::string* error = nullptr);

// Replaces the content of `name` with `map` in one atomic step (temporary file, fsync,
// rename, directory fsync). Gives the reason when it fails; the old content then stays.
// `map` must be a JSON object.
std::optional<std::string> writeKeyValueFile(Storage& storage, const std::string& name, const nlohmann::json& map);

}  // namespace mirelux
