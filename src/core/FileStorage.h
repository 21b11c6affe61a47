#pragma once
#include <filesystem>

#include "core/Storage.h"

namespace mirelux {

// The writable directory on disk. An atomic write goes to a temporary file in the same
// directory, is flushed and fsynced, renamed over the old file, and the directory is
// fsynced, so a crash or power loss at any moment leaves either the old or the new file.
class FileStorage : public Storage {
 public:
  explicit FileStorage(std::filesystem::path dir);
  bool exists(const std::string& name) const override;
  std::optional<std::string> read(const std::string& name) const override;
  std::optional<std::string> writeAtomic(const std::string& name, const std::string& bytes) override;
  std::optional<std::string> append(const std::string& name, const std::string& bytes) override;
  bool rename(const std::string& from, const std::string& to) override;
  // The new content is written and fsynced first, then the old file becomes the backup
  // and the new one takes its place, with one directory fsync for both renames.
  std::optional<std::string> writeAtomicKeeping(const std::string& name, const std::string& backup,
                                                const std::string& bytes) override;
  bool remove(const std::string& name) override;
  std::vector<std::string> list() const override;
  std::string describe(const std::string& name) const override;
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::optional<std::string> writeSynced(const std::filesystem::path& temp, const std::string& bytes);
  std::filesystem::path dir_;
};

}  // namespace mirelux
