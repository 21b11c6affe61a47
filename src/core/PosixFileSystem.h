#pragma once
#include "core/FileSystem.h"

namespace mirelux {

// The file operations on POSIX calls: content flushed with fsync, names with an fsync
// of the directory.
class PosixFileSystem : public FileSystem {
 public:
  bool isFile(const Path& path) const override;
  std::optional<std::string> read(const Path& path) const override;
  std::optional<std::uint64_t> fileSize(const Path& path) const override;
  std::vector<std::string> list(const Path& dir) const override;
  void makeDirectories(const Path& dir) override;
  std::optional<std::string> writeFlushed(const Path& path, std::string_view bytes) override;
  std::optional<std::string> appendFlushed(const Path& path, std::string_view bytes) override;
  std::optional<std::string> rename(const Path& from, const Path& to) override;
  std::optional<std::string> link(const Path& from, const Path& to) override;
  std::optional<std::string> remove(const Path& path) override;
  std::optional<std::string> flushDirectory(const Path& dir) override;

  // The one every directory on disk shares.
  static PosixFileSystem& instance();
};

}  // namespace mirelux
