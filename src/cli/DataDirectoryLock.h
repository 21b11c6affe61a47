#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace mirelux {

// One game per data directory: an advisory lock (flock) on "mirelux.lock" inside it,
// held for as long as this object lives. The file holds the holder's process id, for the
// message a second game gives. The kernel lets the lock go when the process ends, also
// when it is killed.
class DataDirectoryLock {
 public:
  static constexpr const char* FILE_NAME = "mirelux.lock";

  // Takes the lock, or gives nothing with the reason in `why`: "another Mirelux (pid N)
  // is using DIR", or why the lock file could not be opened.
  static std::optional<DataDirectoryLock> take(const std::filesystem::path& dir, std::string& why);

  DataDirectoryLock(DataDirectoryLock&& other) noexcept;
  DataDirectoryLock& operator=(DataDirectoryLock&& other) noexcept;
  DataDirectoryLock(const DataDirectoryLock&) = delete;
  DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;
  ~DataDirectoryLock();

 private:
  explicit DataDirectoryLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace mirelux
