/*
 * Performs file operations through POSIX calls and std::filesystem. The operations that return an
 * optional string give none on success and a readable reason on failure; for read and fileSize,
 * none means failure. Writes share one path that writes all bytes, flushes and closes. A new,
 * renamed or removed name needs flushDirectory on its directory afterwards, since fsync on a file
 * does not secure its name.
 */
#include "core/PosixFileSystem.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace mirelux {

namespace {

// Reads errno, so it must run before another system call can replace the value.
std::string failure(const std::string& what, const std::filesystem::path& p) {
  return what + " " + p.string() + ": " + std::strerror(errno);
}

bool writeAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    // A write may take only part of the bytes: if 4 of 10 go out, the next turn starts at byte 4
    // with 6 left. An interrupted call is repeated.
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// Writes and fsyncs through an open descriptor, then closes it.
std::optional<std::string> writeAndFlush(int fd, const std::filesystem::path& path, std::string_view bytes) {
  std::optional<std::string> why;
  if (!writeAll(fd, bytes)) {
    why = failure("cannot write", path);
  } else if (::fsync(fd) != 0) {
    why = failure("cannot flush", path);
  }
  // The descriptor is closed on every path, but a close error is reported only when no earlier
  // reason exists, so the first cause is kept.
  if (::close(fd) != 0 && !why) why = failure("cannot close", path);
  return why;
}

}  // namespace

bool PosixFileSystem::isFile(const Path& path) const {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

std::optional<std::string> PosixFileSystem::read(const Path& path) const {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  // An empty file sets the fail bit on ss, not on in, so it reads as an empty string and not as
  // none.
  if (in.bad()) return std::nullopt;
  return ss.str();
}

std::optional<std::uint64_t> PosixFileSystem::fileSize(const Path& path) const {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return std::nullopt;
  return static_cast<std::uint64_t>(size);
}

std::vector<std::string> PosixFileSystem::list(const Path& dir) const {
  std::vector<std::string> names;
  std::error_code ec;
  // A directory that cannot be opened gives an empty list, the same as one without files. The
  // order of the names is not defined.
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.is_regular_file(ec)) names.push_back(e.path().filename().string());
  return names;
}

void PosixFileSystem::makeDirectories(const Path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
}

std::optional<std::string> PosixFileSystem::writeFlushed(const Path& path, std::string_view bytes) {
  // O_TRUNC empties an existing file before the new bytes arrive, so a failure can leave it short.
  // Mode 0600 applies only when the file is created.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return failure("cannot create", path);
  return writeAndFlush(fd, path, bytes);
}

std::optional<std::string> PosixFileSystem::appendFlushed(const Path& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return failure("cannot open", path);
  return writeAndFlush(fd, path, bytes);
}

std::optional<std::string> PosixFileSystem::rename(const Path& from, const Path& to) {
  // An existing file at the target name is replaced in one step.
  if (::rename(from.c_str(), to.c_str()) != 0) return failure("cannot rename " + from.string() + " to", to);
  return std::nullopt;
}

std::optional<std::string> PosixFileSystem::link(const Path& from, const Path& to) {
  // Unlike rename, link fails when the target name exists, so it never overwrites a file.
  if (::link(from.c_str(), to.c_str()) != 0) return failure("cannot link " + from.string() + " as", to);
  return std::nullopt;
}

std::optional<std::string> PosixFileSystem::remove(const Path& path) {
  if (::unlink(path.c_str()) != 0) return failure("cannot remove", path);
  return std::nullopt;
}

std::optional<std::string> PosixFileSystem::flushDirectory(const Path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return failure("cannot open the directory", dir);
  std::optional<std::string> why;
  if (::fsync(fd) != 0) why = failure("cannot flush the directory", dir);
  ::close(fd);
  return why;
}

PosixFileSystem& PosixFileSystem::instance() {
  static PosixFileSystem fs;
  return fs;
}

}  // namespace mirelux
