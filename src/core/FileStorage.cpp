#include "core/FileStorage.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace mirelux {

namespace {

std::string errnoText(const std::string& what, const std::filesystem::path& p) {
  return what + " " + p.string() + ": " + std::strerror(errno);
}

bool writeAll(int fd, const std::string& bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

bool fsyncDir(const std::filesystem::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

FileStorage::FileStorage(std::filesystem::path dir) : dir_(std::move(dir)) {
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
}

bool FileStorage::exists(const std::string& name) const {
  std::error_code ec;
  return std::filesystem::is_regular_file(dir_ / name, ec);
}

std::optional<std::string> FileStorage::read(const std::string& name) const {
  std::ifstream in(dir_ / name, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ss.str();
}

std::optional<std::string> FileStorage::writeAtomicKeeping(const std::string& name, const std::string& backup,
                                                           const std::string& bytes) {
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  const auto target = dir_ / name;
  const auto temp = dir_ / ("." + name + ".tmp-" + std::to_string(::getpid()));
  if (auto why = writeSynced(temp, bytes)) return why;
  // A crash between the two renames leaves the previous content as the backup and no
  // main file; a reader then takes the backup.
  if (::rename(target.c_str(), (dir_ / backup).c_str()) != 0 && errno != ENOENT) {
    auto why = errnoText("cannot keep the previous file as", dir_ / backup);
    ::unlink(temp.c_str());
    return why;
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    auto why = errnoText("cannot replace", target);
    ::rename((dir_ / backup).c_str(), target.c_str());
    ::unlink(temp.c_str());
    return why;
  }
  if (!fsyncDir(dir_)) return errnoText("cannot flush directory", dir_);
  return std::nullopt;
}

std::optional<std::string> FileStorage::writeAtomic(const std::string& name, const std::string& bytes) {
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  const auto target = dir_ / name;
  const auto temp = dir_ / ("." + name + ".tmp-" + std::to_string(::getpid()));
  if (auto why = writeSynced(temp, bytes)) return why;
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    auto why = errnoText("cannot replace", target);
    ::unlink(temp.c_str());
    return why;
  }
  if (!fsyncDir(dir_)) return errnoText("cannot flush directory", dir_);
  return std::nullopt;
}

// Writes `bytes` to `temp` and fsyncs it; on failure the temporary file is removed.
std::optional<std::string> FileStorage::writeSynced(const std::filesystem::path& temp, const std::string& bytes) {
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return errnoText("cannot create", temp);
  if (!writeAll(fd, bytes)) {
    auto why = errnoText("cannot write", temp);
    ::close(fd);
    ::unlink(temp.c_str());
    return why;
  }
  if (::fsync(fd) != 0) {
    auto why = errnoText("cannot flush", temp);
    ::close(fd);
    ::unlink(temp.c_str());
    return why;
  }
  if (::close(fd) != 0) {
    auto why = errnoText("cannot close", temp);
    ::unlink(temp.c_str());
    return why;
  }
  return std::nullopt;
}

std::optional<std::string> FileStorage::append(const std::string& name, const std::string& bytes) {
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  const auto target = dir_ / name;
  const bool existed = std::filesystem::exists(target, ec);
  int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return errnoText("cannot open", target);
  if (!writeAll(fd, bytes) || ::fsync(fd) != 0) {
    auto why = errnoText("cannot append to", target);
    ::close(fd);
    return why;
  }
  ::close(fd);
  if (!existed && !fsyncDir(dir_)) return errnoText("cannot flush the directory of", target);
  return std::nullopt;
}

bool FileStorage::rename(const std::string& from, const std::string& to) {
  if (::rename((dir_ / from).c_str(), (dir_ / to).c_str()) != 0) return false;
  fsyncDir(dir_);
  return true;
}

bool FileStorage::remove(const std::string& name) {
  std::error_code ec;
  return std::filesystem::remove(dir_ / name, ec);
}

std::vector<std::string> FileStorage::list() const {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir_, ec))
    if (e.is_regular_file()) names.push_back(e.path().filename().string());
  return names;
}

std::string FileStorage::describe(const std::string& name) const { return (dir_ / name).string(); }

}  // namespace mirelux
