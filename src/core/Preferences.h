#pragma once
#include <optional>
#include <string>

namespace mirelux {

// The platform's preference store (the registry's `d`). Only the shop reads it.
class Preferences {
 public:
  virtual ~Preferences() = default;
  virtual std::optional<bool> getBool(const std::string& key) const = 0;
  virtual void setBool(const std::string& key, bool value) = 0;
};

}  // namespace mirelux
