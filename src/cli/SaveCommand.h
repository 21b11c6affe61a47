#pragma once
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "core/Services.h"

namespace mirelux {

// `mirelux save show [--data-dir DIR]`: prints the game state as the game would open it,
// as indented JSON. `mirelux save verify [--data-dir DIR]`: exits 0 when "UserFile.txt"
// is present and passes its check, 1 otherwise, with the reason. `args` are the words
// after "save". Usage errors exit 2. Uses the game's own settings for the secrets.
int saveCommand(const std::vector<std::string>& args);

// The same with the settings, default directory and streams given (for tests).
int runSaveCommand(const std::vector<std::string>& args, const Settings& settings,
                   const std::filesystem::path& defaultDir, std::ostream& out, std::ostream& err);

}  // namespace mirelux
