/*
 * Maps plain file names to paths in one directory and hands the work to a FileSystem, which must
 * outlive the storage. Both atomic writes go through durableReplace, while append flushes the
 * directory itself when the file is new. The file operations report failure as a reason and
 * success as nothing, which rename and remove turn into a bool.
 */
#include "core/FileStorage.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "core/DurableReplace.h"
#include "core/PosixFileSystem.h"

namespace mirelux {

namespace {

bool processRuns(long pid) {
  if (pid == static_cast<long>(::getpid())) return false;  // an earlier process that had our id
  // Signal 0 delivers nothing and only tests whether the process exists. EPERM means it exists but
  // may not be signalled, so it counts as running.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

FileStorage::FileStorage(std::filesystem::path dir) : FileStorage(std::move(dir), PosixFileSystem::instance()) {}

FileStorage::FileStorage(std::filesystem::path dir, FileSystem& fs) : dir_(std::move(dir)), fs_(fs) {
  fs_.makeDirectories(dir_);
}

bool FileStorage::exists(const std::string& name) const { return fs_.isFile(dir_ / name); }

std::optional<std::string> FileStorage::read(const std::string& name) const { return fs_.read(dir_ / name); }

std::optional<std::uint64_t> FileStorage::size(const std::string& name) const { return fs_.fileSize(dir_ / name); }

std::optional<std::string> FileStorage::writeAtomic(const std::string& name, const std::string& bytes) {
  return durableReplace(fs_, dir_, name, bytes);
}

std::optional<std::string> FileStorage::writeAtomicKeeping(const std::string& name, const std::string& backup,
                                                           const std::string& bytes) {
  return durableReplace(fs_, dir_, name, bytes, &backup);
}

std::optional<std::string> FileStorage::append(const std::string& name, const std::string& bytes) {
  fs_.makeDirectories(dir_);
  // Must be asked before the append, which would make a new file look like an old one.
  const bool existed = exists(name);
  if (auto why = fs_.appendFlushed(dir_ / name, bytes)) return why;
  // A new file's name must survive a power cut as well as its content.
  if (!existed) return fs_.flushDirectory(dir_);
  return std::nullopt;
}

bool FileStorage::rename(const std::string& from, const std::string& to) {
  if (fs_.rename(dir_ / from, dir_ / to)) return false;
  fs_.flushDirectory(dir_);
  return true;
}

bool FileStorage::remove(const std::string& name) { return !fs_.remove(dir_ / name).has_value(); }

std::vector<std::string> FileStorage::list() const { return fs_.list(dir_); }

std::string FileStorage::describe(const std::string& name) const { return (dir_ / name).string(); }

// Call this while no replacement is under way in this process: files with our own id count as left
// behind and would be removed. Names that temporaryOwner does not recognise are kept, and a file
// that could not be removed is not reported.
std::vector<std::string> FileStorage::sweepTemporaryFiles() {
  std::vector<std::string> swept;
  for (const auto& name : list()) {
    const auto owner = temporaryOwner(name);
    if (owner && !processRuns(*owner) && remove(name)) swept.push_back(name);
  }
  return swept;
}

}  // namespace mirelux
