/*
 * Loads true/false settings once, at construction, and answers reads from memory. Each change
 * rewrites the whole file, which drops entries ignored at loading.
 */
#include "platform/FilePreferences.h"

#include <nlohmann/json.hpp>

#include <iostream>

#include "app/Data/Storage.h"

namespace mirelux {

FilePreferences::FilePreferences(Storage& storage, std::string fileName) : storage_(storage), file_(std::move(fileName)) {
  auto text = storage_.read(file_);
  if (!text) return;
  // Parses without exceptions: malformed text gives a discarded value, which fails the object test
  // below.
  auto doc = nlohmann::json::parse(*text, nullptr, false);
  if (!doc.is_object()) {
    std::cerr << "preferences: " << storage_.describe(file_) << " is not a JSON object; starting empty\n";
    return;
  }
  for (auto& [k, v] : doc.items()) {
    if (v.is_boolean()) values_[k] = v.get<bool>();
    else std::cerr << "preferences: " << storage_.describe(file_) << ": \"" << k << "\" is not true or false; ignored\n";
  }
}

std::optional<bool> FilePreferences::getBool(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void FilePreferences::setBool(const std::string& key, bool value) {
  // Copying the whole map lets a failed write also undo a newly added key, not just a changed
  // value.
  auto before = values_;
  values_[key] = value;
  nlohmann::json doc(values_);
  if (auto err = storage_.writeAtomic(file_, doc.dump())) {
    values_ = std::move(before);  // memory keeps what the file holds
    std::cerr << "preferences: " << storage_.describe(file_) << " cannot be written: " << *err << "\n";
  }
}

}  // namespace mirelux
