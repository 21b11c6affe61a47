// Layout files come from the resource tree; whatever bytes they hold, the loader must
// answer with a tree or a PlatformError, never crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/LayoutLoader.h"
#include "engine/Resources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  mirelux::Resources resources;  // no search paths: every picture is missing
  try {
    mirelux::LayoutLoader::parse(resources, std::string(reinterpret_cast<const char*>(data), size), "Fuzz.csb");
  } catch (const mirelux::PlatformError&) {}
  return 0;
}
