#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/FileSystem.h"

namespace mirelux {

// The one way the game replaces a file: the new content goes to a temporary file in the
// same directory (".<name>.tmp-<pid>") and is flushed; when `backup` is given and the
// file exists, the backup becomes a second name of the current file (a hard link, or a
// flushed copy where links are not possible); then one rename puts the new file in
// place and one flush of the directory makes the names stick. At every instant, also
// after a power cut, `name` holds either its old content or the new one, and the
// backup the content before.
//
// Gives the reason when it fails; `name` then keeps its old content and no temporary
// file is left.
std::optional<std::string> durableReplace(FileSystem& fs, const FileSystem::Path& dir, const std::string& name,
                                          std::string_view bytes, const std::string* backup = nullptr);

// The temporary name durableReplace uses for `name` in this process.
std::string temporaryName(const std::string& name);

// The process id in a temporary name (".<name>.tmp-<pid>"), or nothing for any other name.
std::optional<long> temporaryOwner(const std::string& fileName);

}  // namespace mirelux
