#pragma once
#include <map>
#include <string>

#include "app/Data/Preferences.h"

namespace mirelux {

class Storage;

// The platform's preference store: true/false values by key, kept as a small JSON
// object in a file of the writable directory, written atomically at each change. A file
// that cannot be read as such an object counts as empty (and is said so on standard
// error); it is replaced at the next change.
class FilePreferences : public Preferences {
 public:
  static constexpr const char* FILE_NAME = "preferences.json";
  explicit FilePreferences(Storage& storage, std::string fileName = FILE_NAME);

  std::optional<bool> getBool(const std::string& key) const override;
  void setBool(const std::string& key, bool value) override;

 private:
  Storage& storage_;
  std::string file_;
  std::map<std::string, bool> values_;
};

}  // namespace mirelux
