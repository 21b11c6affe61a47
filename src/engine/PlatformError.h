#pragma once
#include <stdexcept>
#include <string>

namespace mirelux {

// A fault of the engine's input: a layout, picture, sprite sheet or script that is
// missing or malformed. The message names the file and, where there is one, the node
// or field at fault.
class PlatformError : public std::runtime_error {
 public:
  explicit PlatformError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace mirelux
