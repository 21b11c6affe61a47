/*
 * Replaces a file so that its name leads to either the old bytes or the new ones. The bytes are
 * flushed under a temporary name in the same directory, the current file is kept as a backup if
 * asked, and a rename puts the new one in place. A failure up to that rename returns its reason
 * and leaves the target's content as it was.
 */
#include "core/DurableReplace.h"

#include <unistd.h>

#include <charconv>

namespace mirelux {

namespace {

constexpr std::string_view TEMP_MARK = ".tmp-";

// The backup as a second name of the current file, put in place with one rename.
std::optional<std::string> keepBackup(FileSystem& fs, const FileSystem::Path& dir, const std::string& name,
                                      const std::string& backup) {
  const auto staged = dir / temporaryName(backup);
  fs.remove(staged);  // a stale one from a process with the same id
  // A link leaves the current file under its own name too, so the target is not missing while the
  // backup is made.
  if (fs.link(dir / name, staged)) {
    // No hard links here: a flushed copy does the same.
    auto current = fs.read(dir / name);
    if (!current) return "cannot read " + (dir / name).string() + " to keep it as " + backup;
    if (auto why = fs.writeFlushed(staged, *current)) {
      fs.remove(staged);
      return why;
    }
  }
  if (auto why = fs.rename(staged, dir / backup)) {
    fs.remove(staged);
    return why;
  }
  return std::nullopt;
}

}  // namespace

std::string temporaryName(const std::string& name) {
  return "." + name + std::string(TEMP_MARK) + std::to_string(::getpid());
}

std::optional<long> temporaryOwner(const std::string& fileName) {
  if (fileName.size() < 2 || fileName[0] != '.') return std::nullopt;
  // The last mark counts, as the name may contain one itself: ".save.tmp-42" gives 42, while
  // ".save.tmp-42x" gives nothing.
  const auto mark = fileName.rfind(TEMP_MARK);
  if (mark == std::string::npos || mark < 2) return std::nullopt;
  const char* first = fileName.data() + mark + TEMP_MARK.size();
  const char* last = fileName.data() + fileName.size();
  long pid = 0;
  auto [ptr, ec] = std::from_chars(first, last, pid);
  if (ec != std::errc() || ptr != last || first == last || pid <= 0) return std::nullopt;
  return pid;
}

std::optional<std::string> durableReplace(FileSystem& fs, const FileSystem::Path& dir, const std::string& name,
                                          std::string_view bytes, const std::string* backup) {
  fs.makeDirectories(dir);
  const auto target = dir / name;
  const auto temp = dir / temporaryName(name);
  if (auto why = fs.writeFlushed(temp, bytes)) {
    fs.remove(temp);
    return why;
  }
  if (backup && fs.isFile(target)) {
    if (auto why = keepBackup(fs, dir, name, *backup)) {
      fs.remove(temp);
      return why;
    }
  }
  if (auto why = fs.rename(temp, target)) {
    fs.remove(temp);
    return why;
  }
  // The rename is durable only once the directory is flushed; a reason returned here comes after
  // the new file is in place.
  return fs.flushDirectory(dir);
}

}  // namespace mirelux
