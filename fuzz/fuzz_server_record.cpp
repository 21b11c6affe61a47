// Fuzzes the game server's check of a posted "postData": whatever the text, no crash;
// a refusal names its fault; an accepted record is accepted again unchanged, so the
// stored form is stable (the same record is always stored the same way).
#include <cstddef>
#include <cstdint>
#include <string>

#include "server/RecordCheck.h"

using namespace mirelux::server;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CheckedRecord checked = checkPostData(text);
  if (!checked.record) {
    if (checked.error.empty()) __builtin_trap();
    return 0;
  }
  CheckedRecord again = checkRecord(*checked.record);
  if (!again.record || again.record->dump() != checked.record->dump()) __builtin_trap();
  return 0;
}
