#pragma once
#include <filesystem>

#include "core/FileSystem.h"
#include "core/Storage.h"

namespace mirelux {

// The writable directory on disk. Every replacement goes through durableReplace (a
// flushed temporary file renamed over the old one, the directory flushed once), so a
// crash or a power cut at any moment leaves either the old or the new file.
class FileStorage : public Storage {
 public:
  explicit FileStorage(std::filesystem::path dir);
  // The same on other file operations (tests cut the power under it).
  FileStorage(std::filesystem::path dir, FileSystem& fs);
  bool exists(const std::string& name) const override;
  std::optional<std::string> read(const std::string& name) const override;
  std::optional<std::uint64_t> size(const std::string& name) const override;
  std::optional<std::string> writeAtomic(const std::string& name, const std::string& bytes) override;
  std::optional<std::string> append(const std::string& name, const std::string& bytes) override;
  bool rename(const std::string& from, const std::string& to) override;
  // The backup is made a second name of the current file before the new content takes
  // its place: the main file is never missing.
  std::optional<std::string> writeAtomicKeeping(const std::string& name, const std::string& backup,
                                                const std::string& bytes) override;
  bool remove(const std::string& name) override;
  std::vector<std::string> list() const override;
  std::string describe(const std::string& name) const override;
  const std::filesystem::path& dir() const { return dir_; }

  // Removes the temporary files that a process no longer running left behind (a kill
  // in the middle of a replacement). Gives their names.
  std::vector<std::string> sweepTemporaryFiles();

 private:
  std::filesystem::path dir_;
  FileSystem& fs_;
};

}  // namespace mirelux
