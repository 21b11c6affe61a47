#pragma once
#include <filesystem>

#include "app/Data/Storage.h"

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
  bool rename(const std::string& from, const std::string& to) override;
  bool remove(const std::string& name) override;
  std::vector<std::string> list() const override;
  std::string describe(const std::string& name) const override;
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

}  // namespace mirelux
