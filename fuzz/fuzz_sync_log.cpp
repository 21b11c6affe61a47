// Fuzzes the reading of the event log from disk: the side file "syncdata.txt" and its
// journal, as a crash or a damaged disk may leave them. Whatever the bytes, reading must
// not crash, must give records that are maps, and must write back a log that reads
// back the same, each record with the same player.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/Console.h"
#include "base/ManualClock.h"
#include "core/MemoryStorage.h"
#include "core/Registry.h"
#include "core/SyncLogFile.h"

using namespace mirelux;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  // The side file, then (after the first NUL, when there is one) the journal.
  const auto cut = bytes.find('\0');
  ManualClock clock(1'700'000'000);
  MemoryStorage storage;
  CapturingConsole console;
  storage.files[SyncLogFile::FILE] = bytes.substr(0, cut);
  if (cut != std::string::npos) storage.files[SyncLogFile::JOURNAL] = bytes.substr(cut + 1);
  Services services;
  services.clock = &clock;
  services.storage = &storage;
  services.console = &console;
  Registry registry(services);

  SyncLogFile file(registry);
  const auto log = file.load();
  for (const auto& r : log)
    if (!r.fields.is_object()) __builtin_trap();
  file.writeWhole(log);
  SyncLogFile again(registry);
  const auto back = again.load();
  if (back.size() != log.size()) __builtin_trap();
  for (std::size_t k = 0; k < log.size(); ++k)
    if (back[k].toJson() != log[k].toJson() || back[k].owner != log[k].owner) __builtin_trap();
  return 0;
}
