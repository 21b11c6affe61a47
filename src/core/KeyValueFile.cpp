#include "core/KeyValueFile.h"

namespace mirelux {

using nlohmann::json;

std::optional<json> readKeyValueFile(const Storage& storage, const std::string& name, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<json> {
    if (error) *error = name + ": " + why;
    return std::nullopt;
  };
  if (!storage.exists(name)) return fail("missing");
  auto bytes = storage.read(name);
  if (!bytes) return fail("cannot be read");
  json map;
  try {
    map = json::parse(*bytes);
  } catch (const json::parse_error& e) {
    return fail("not valid JSON (at byte " + std::to_string(e.byte) + ")");
  } catch (const json::exception& e) {  // a number too large to hold, and the like
    return fail(std::string("not usable JSON: ") + e.what());
  }
  if (!map.is_object()) return fail("not a key/value map (the file holds a " + std::string(map.type_name()) + ")");
  return map;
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
