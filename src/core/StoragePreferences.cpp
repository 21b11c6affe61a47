/*
 * Answers boolean preferences from a map in memory that is filled from disk once, at construction;
 * later reads never touch the file.
 */
#include "core/StoragePreferences.h"

#include <nlohmann/json.hpp>

#include "base/Clock.h"
#include "base/Console.h"
#include "core/KeyValueFile.h"
#include "core/Storage.h"

namespace mirelux {

StoragePreferences::StoragePreferences(Storage& storage, Console& console, const Clock& clock)
    : storage_(storage), console_(console) {
  auto doc = readSideFile(storage_, FILE_NAME, SMALL_FILE_LIMITS, clock.now(), console_, "preferences start empty");
  if (!doc) return;
  // An entry of another type is not taken in, so the next setBool, which writes only this map,
  // drops it from the file.
  for (const auto& [k, v] : doc->items())
    if (v.is_boolean()) values_[k] = v.get<bool>();
}

std::optional<bool> StoragePreferences::getBool(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void StoragePreferences::setBool(const std::string& key, bool value) {
  // Set before the write, so after a failed save getBool still gives the new value and the next
  // setBool writes it again.
  values_[key] = value;
  nlohmann::json doc(values_);
  if (auto why = storage_.writeAtomic(FILE_NAME, doc.dump(2)))
    console_.diag("cannot save " + storage_.describe(FILE_NAME) + ": " + *why);
}

}  // namespace mirelux
