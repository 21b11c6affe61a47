// Fuzzes the readers of the small side files as the game starts: the key/value map files
// ("musicdata.txt", "firstlogindata.txt"), the preferences and the desktop host's file.
// Whatever the bytes, reading must not crash; a file the reader cannot use must be kept
// aside with its bytes unchanged and named in a diagnostic; a file it can use stays.
//
// The first byte picks the reader; the rest is the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "base/Console.h"
#include "base/ManualClock.h"
#include "core/KeyValueFile.h"
#include "core/MemoryStorage.h"
#include "core/StoragePreferences.h"
#include "host/DesktopHost.h"

using namespace mirelux;

namespace {

constexpr std::int64_t NOW = 1'700'000'000;

// The file is either where it was, unchanged, or kept aside whole, with a diagnostic (a
// fresh file may then take its name: the desktop host writes its new player at once).
void checkKeptOrAside(const MemoryStorage& storage, const CapturingConsole& console, const std::string& name,
                      const std::string& bytes, bool used) {
  const std::string aside = name + ".damaged-" + std::to_string(NOW);
  if (used) {
    if (storage.read(name) != bytes || storage.exists(aside)) __builtin_trap();
    return;
  }
  if (storage.read(aside) != bytes || storage.read(name) == bytes || console.diags.empty()) __builtin_trap();
  if (console.diags.back().find(name) == std::string::npos) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int reader = data[0] % 3;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  ManualClock clock(NOW);
  MemoryStorage storage;
  CapturingConsole console;
  switch (reader) {
    case 0: {
      storage.files["musicdata.txt"] = bytes;
      auto map = readSideFile(storage, "musicdata.txt", SMALL_FILE_LIMITS, NOW, console, "music and sound are on");
      if (map && !map->is_object()) __builtin_trap();
      checkKeptOrAside(storage, console, "musicdata.txt", bytes, map.has_value());
      break;
    }
    case 1: {
      storage.files[StoragePreferences::FILE_NAME] = bytes;
      StoragePreferences prefs(storage, console, clock);
      prefs.getBool("music");
      checkKeptOrAside(storage, console, StoragePreferences::FILE_NAME, bytes, console.diags.empty());
      break;
    }
    case 2: {
      storage.files[DesktopHost::STATE_FILE] = bytes;
      DesktopHost host(clock, storage, console, 5);
      if (console.diags.empty()) {
        // Used: the host may have written its new player into it, keeping the login.
        const auto kept = nlohmann::json::parse(storage.read(DesktopHost::STATE_FILE).value_or(""), nullptr, false);
        const auto given = nlohmann::json::parse(bytes, nullptr, false);
        if (!kept.is_object() || !kept.value("ssid", nlohmann::json()).is_string()) __builtin_trap();
        if (given.is_object() && kept.value("loggedIn", false) != given.value("loggedIn", false)) __builtin_trap();
      } else {
        checkKeptOrAside(storage, console, DesktopHost::STATE_FILE, bytes, false);
      }
      break;
    }
  }
  return 0;
}
