// Fuzzes the state file reader with everything behind it: frame, signature, payload,
// base64, XXTEA, the JSON of GM and its loading, and the fallback to the backup.
//
// The first byte picks the layer the rest of the input stands for, so that the fuzzer
// also reaches what the signature check would otherwise guard:
//   0: the whole file as it lies on disk
//   1: the payload, framed and signed with the right secret
//   2: the cipher text (base64 in "data"), framed and signed
//   3: the plain JSON text of GM, encrypted, framed and signed
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/Console.h"
#include "core/Base64.h"
#include "core/GameStateJson.h"
#include "core/GameStateReader.h"
#include "core/MemoryStorage.h"
#include "core/StateFile.h"
#include "core/StateFileHook.h"
#include "core/Xxtea.h"

using namespace mirelux;
using nlohmann::json;

namespace {
constexpr const char* KEY = "m1rx";
constexpr const char* SECRET = "lux55";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int mode = data[0] % 4;
  std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string file;
  switch (mode) {
    case 0:
      file = rest;
      break;
    case 1:
      file = StateFile::frame(rest, SECRET);
      break;
    case 2:
      file = StateFile::frame(json{{"data", rest}}.dump(-1, ' ', false, json::error_handler_t::replace), SECRET);
      break;
    default: {
      const Xxtea cipher(Xxtea::widenKey(KEY));
      file = StateFile::frame(json{{"data", base64Encode(cipher.encrypt(rest))}}.dump(), SECRET);
    }
  }

  MemoryStorage storage;
  storage.files["UserFile.txt"] = file;
  storage.files["UserFile.txt.bak"] = file;
  MemoryStorage streamedStorage = storage;
  CapturingConsole console;
  StateFile stateFile = openGameStateFile(storage, KEY, SECRET, console);
  const auto before = storage.files;
  auto loaded = stateFile.load(1, gameStateProblem);

  // Reading GM straight from the text loads, fails and reports exactly as the DOM does.
  CapturingConsole streamedConsole;
  StateFile streamedFile = openGameStateFile(streamedStorage, KEY, SECRET, streamedConsole);
  std::optional<GameState> streamed;
  auto viaText = streamedFile.load(1, gameStateReader(streamed));
  if (viaText.found != loaded.values.has_value() || streamed.has_value() != loaded.values.has_value() ||
      viaText.from != loaded.from || viaText.secretMismatch != loaded.secretMismatch ||
      viaText.failures.size() != loaded.failures.size() || streamedConsole.diags != console.diags ||
      streamedStorage.files != storage.files)
    __builtin_trap();
  for (std::size_t k = 0; k < loaded.failures.size(); ++k)
    if (viaText.failures[k].error != loaded.failures[k].error ||
        viaText.failures[k].reason != loaded.failures[k].reason)
      __builtin_trap();
  if (streamed && gameStateToJson(*streamed) != gameStateToJson(gameStateFromJson(*loaded.values))) __builtin_trap();
  if (loaded.secretMismatch) {
    // Signed with another secret: nothing moves, nothing is saved over it.
    if (loaded.values || storage.files != before) __builtin_trap();
    if (!stateFile.save(gameStateToJson(GameState{}), 2) || storage.files != before) __builtin_trap();
  } else if (loaded.values) {
    // What loads must save and load again to the same state.
    const GameState gm = gameStateFromJson(*loaded.values);
    if (stateFile.save(gameStateToJson(gm), 2)) __builtin_trap();
    auto again = stateFile.read("UserFile.txt");
    if (!std::holds_alternative<json>(again)) __builtin_trap();
    if (gameStateToJson(gameStateFromJson(std::get<json>(again))) != gameStateToJson(gm)) __builtin_trap();
  } else if (storage.exists("UserFile.txt")) {
    __builtin_trap();  // a file that failed must have been moved aside
  }
  return 0;
}
