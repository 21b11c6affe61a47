#include "core/StoragePreferences.h"

#include <nlohmann/json.hpp>

#include "base/Console.h"
#include "core/Storage.h"

namespace mirelux {

StoragePreferences::StoragePreferences(Storage& storage, Console& console) : storage_(storage), console_(console) {
  auto text = storage_.read(FILE_NAME);
  if (!text) return;
  auto doc = nlohmann::json::parse(*text, nullptr, false);
  if (!doc.is_object()) {
    console_.diag(storage_.describe(FILE_NAME) + ": not a JSON object; preferences start empty");
    return;
  }
  for (const auto& [k, v] : doc.items())
    if (v.is_boolean()) values_[k] = v.get<bool>();
}

std::optional<bool> StoragePreferences::getBool(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void StoragePreferences::setBool(const std::string& key, bool value) {
  values_[key] = value;
  nlohmann::json doc(values_);
  if (auto why = storage_.writeAtomic(FILE_NAME, doc.dump(2)))
    console_.diag("cannot save " + storage_.describe(FILE_NAME) + ": " + *why);
}

}  // namespace mirelux
