#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirelux {

// The few file operations the writable directory is built on, so that the way a file is
// replaced can be proved against a disk that loses power at any step (tests use a fake
// that keeps only what was flushed). Each operation that can fail gives the reason, or
// nothing on success.
class FileSystem {
 public:
  using Path = std::filesystem::path;
  virtual ~FileSystem() = default;

  virtual bool isFile(const Path& path) const = 0;
  // The whole content; nothing when the file is missing or cannot be read.
  virtual std::optional<std::string> read(const Path& path) const = 0;
  // The size in bytes; nothing when the file is missing.
  virtual std::optional<std::uint64_t> fileSize(const Path& path) const = 0;
  // The names of the regular files in `dir`.
  virtual std::vector<std::string> list(const Path& dir) const = 0;
  virtual void makeDirectories(const Path& dir) = 0;

  // Creates or truncates `path`, writes `bytes` and flushes the content to the disk.
  virtual std::optional<std::string> writeFlushed(const Path& path, std::string_view bytes) = 0;
  // Adds `bytes` at the end of `path` (creating it) and flushes the content to the disk.
  virtual std::optional<std::string> appendFlushed(const Path& path, std::string_view bytes) = 0;
  // Replaces `to` with `from` in one step.
  virtual std::optional<std::string> rename(const Path& from, const Path& to) = 0;
  // A second name for the same file; fails when `to` exists.
  virtual std::optional<std::string> link(const Path& from, const Path& to) = 0;
  virtual std::optional<std::string> remove(const Path& path) = 0;
  // Makes the names in `dir` (files created, renamed, removed) survive a power cut.
  virtual std::optional<std::string> flushDirectory(const Path& dir) = 0;
};

}  // namespace mirelux
