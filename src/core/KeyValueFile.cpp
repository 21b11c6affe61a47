/*
 * Loads and saves whole JSON maps through Storage, turning each fault into a message that begins
 * with the file name. readSideFile builds on readKeyValueFile and adds what a start of the game
 * needs: it moves an unusable file aside and reports it once. writeKeyValueFile makes the full
 * text before it touches the storage.
 */
#include "core/KeyValueFile.h"

#include "base/Console.h"
#include "core/MoveAside.h"

namespace mirelux {

using nlohmann::json;

std::optional<json> readKeyValueFile(const Storage& storage, const std::string& name, std::string* error,
                                     const JsonLimits& limits) {
  auto fail = [&](const std::string& why) -> std::optional<json> {
    if (error) *error = name + ": " + why;
    return std::nullopt;
  };
  if (!storage.exists(name)) return fail("missing");
  // The size is asked before reading, so an oversized file is not loaded. When the storage cannot
  // tell the size, the read goes on and the parser receives the same limits.
  if (auto size = storage.size(name); size && *size > limits.maxBytes)
    return fail("larger than " + std::to_string(limits.maxBytes) + " bytes");
  auto bytes = storage.read(name);
  if (!bytes) return fail("cannot be read");
  std::string why;
  auto map = parseBoundedJson(*bytes, limits, &why);
  if (!map) return fail(why);
  if (!map->is_object()) return fail("not a key/value map (the file holds a " + std::string(map->type_name()) + ")");
  return map;
}

std::optional<json> readSideFile(Storage& storage, const std::string& name, const JsonLimits& limits, std::int64_t now,
                                 Console& console, const std::string& consequence) {
  // Tested here as well because readKeyValueFile treats a missing file as a fault, and a first
  // start must give no diagnostic.
  if (!storage.exists(name)) return std::nullopt;
  std::string error;
  if (auto map = readKeyValueFile(storage, name, &error, limits)) return map;
  std::string message = error + "; " + consequence;
  // If the move fails, the diagnostic is still given, only without the place where the bytes are
  // kept.
  if (auto kept = moveAside(storage, name, now)) message += "; the file is kept as " + storage.describe(*kept);
  console.diag(message);
  return std::nullopt;
}

std::optional<std::string> writeKeyValueFile(Storage& storage, const std::string& name, const json& map) {
  if (!map.is_object()) return name + ": only a key/value map can be written, not a " + map.type_name();
  std::string text;
  try {
    text = map.dump();
  } catch (const json::type_error& e) {
    // A text that is not valid UTF-8 cannot be written as JSON; keep the old file.
    return name + ": " + e.what();
  }
  text += '\n';
  if (auto why = storage.writeAtomic(name, text)) return name + ": " + *why;
  return std::nullopt;
}

}  // namespace mirelux
