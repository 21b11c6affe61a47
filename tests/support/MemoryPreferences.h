/*
 * Keeps boolean settings in a map that a test can fill or read directly; a key never set gives
 * nullopt, not false.
 */
#pragma once
#include <map>

#include "core/Preferences.h"

namespace mirelux::test {

class MemoryPreferences : public Preferences {
 public:
  std::optional<bool> getBool(const std::string& key) const override {
    auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
  void setBool(const std::string& key, bool value) override { values[key] = value; }
  std::map<std::string, bool> values;
};

}  // namespace mirelux::test
