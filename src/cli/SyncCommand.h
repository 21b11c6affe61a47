#pragma once
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace mirelux {

// `mirelux sync status [--data-dir DIR]`: the upload queue as the game would read it
// (how many records wait, the oldest and the newest, how many of each player: a
// player's records go out only under that player's session), the records the server
// refused for good and that are kept in "syncdata.dead", and how the next try is timed.
// Reads only: nothing in the directory changes. Usage errors exit 2.
int syncCommand(const std::vector<std::string>& args);

// The same with the default directory and streams given (for tests).
int runSyncCommand(const std::vector<std::string>& args, const std::filesystem::path& defaultDir, std::ostream& out,
                   std::ostream& err);

}  // namespace mirelux
