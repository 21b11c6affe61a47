#pragma once
#include <string>

#include "core/StateFile.h"

namespace mirelux {

class Console;

inline constexpr const char* STATE_FILE_NAME = "UserFile.txt";

// The encode/decode hook of the game's state file:
// - save, with the values' JSON text: {"data": base64 of its XXTEA cipher text};
// - load, with the stored table: the JSON decoding of the decryption of its "data";
// - loadText, with the payload: the decryption of its "data", done in place;
// - error, with a report: the reason goes to the debug output.
// Whatever cannot be done is answered with nothing.
StateFile::Hook makeStateFileHook(const std::string& cipherKey, Console& console);

// The game's state file "UserFile.txt" in `storage`, signed with `signingSecret`.
StateFile openGameStateFile(Storage& storage, const std::string& cipherKey, const std::string& signingSecret,
                            Console& console);

}  // namespace mirelux
