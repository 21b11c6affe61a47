// Driver scripts: parsed into commands or refused with the line at fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    mirelux::parseScript(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const mirelux::ScriptError& e) {
    if (e.line < 1) __builtin_trap();
  }
  return 0;
}
