// Sprite sheet plists: read into frames or refused with a PlatformError.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/PlatformError.h"
#include "engine/SpriteSheetReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    mirelux::readSpriteSheet(std::string(reinterpret_cast<const char*>(data), size), "fuzz.plist");
  } catch (const mirelux::PlatformError&) {}
  return 0;
}
