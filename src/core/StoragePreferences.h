#pragma once
#include <map>
#include <string>

#include "core/Preferences.h"

namespace mirelux {

class Clock;
class Console;
class Storage;

// The preference store kept as a small JSON map ("preferences.json") in the writable
// directory; written whole and atomically on every change. A file that cannot be read as
// such a map is kept aside (stamped with the clock's time) before anything overwrites it.
class StoragePreferences : public Preferences {
 public:
  static constexpr const char* FILE_NAME = "preferences.json";
  StoragePreferences(Storage& storage, Console& console, const Clock& clock);
  std::optional<bool> getBool(const std::string& key) const override;
  void setBool(const std::string& key, bool value) override;

 private:
  Storage& storage_;
  Console& console_;
  std::map<std::string, bool> values_;
};

}  // namespace mirelux
