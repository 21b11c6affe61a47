#pragma once
#include <string>

#include "app/Data/StateFile.h"

namespace mirelux {

class Console;

inline constexpr const char* STATE_FILE_NAME = "UserFile.txt";

// The encode/decode hook of the game's state file:
// - Save with the values: {"data": base64 of the XXTEA cipher text of the values' JSON};
// - Load with the stored table: the JSON decoding of the decryption of its "data";
// - Error with a report: the reason goes to the debug output; nothing is answered.
// Whatever cannot be done is answered with nothing.
StateFile::Hook makeStateFileHook(const std::string& cipherKey, Console& console);

// The game's state file "UserFile.txt" in `storage`, signed with `signingSecret`.
StateFile openGameStateFile(Storage& storage, const std::string& cipherKey, const std::string& signingSecret,
                            Console& console);

}  // namespace mirelux
