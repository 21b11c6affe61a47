#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "core/FileSystem.h"

namespace mirelux::test {

// A disk in memory that can lose its power at any step, to prove that no state is lost
// however a write ends. It keeps, as a real disk does, two views: what the calls did
// (the page cache) and what a flush made durable. Each file's content becomes durable
// when it is flushed; the names in a directory (files created, renamed, linked,
// removed) when the directory is flushed.
//
// Every byte written is one step, and so is every change of a name and every flush. Once
// `cutAfter(n)` steps have run the power is gone: the step under way and every later
// call fail and change nothing. What comes back:
// - afterKill(): everything the calls did up to the cut, a write cut off in the middle of
//   its bytes (the process was killed, the kernel kept what it had);
// - afterPowerCut(k): only durable content, under the names as of the last directory
//   flush followed by the first k changes of names made since (a journaling file system
//   keeps some prefix of them); k from 0 to unflushedNameChanges().
class PowerCutFileSystem : public FileSystem {
 public:
  bool isFile(const Path& path) const override;
  std::optional<std::string> read(const Path& path) const override;
  std::optional<std::uint64_t> fileSize(const Path& path) const override;
  std::vector<std::string> list(const Path& dir) const override;
  void makeDirectories(const Path&) override {}
  std::optional<std::string> writeFlushed(const Path& path, std::string_view bytes) override;
  std::optional<std::string> appendFlushed(const Path& path, std::string_view bytes) override;
  std::optional<std::string> rename(const Path& from, const Path& to) override;
  std::optional<std::string> link(const Path& from, const Path& to) override;
  std::optional<std::string> remove(const Path& path) override;
  std::optional<std::string> flushDirectory(const Path& dir) override;

  void cutAfter(std::size_t steps) { cutAfter_ = steps; }
  bool powerLost() const { return steps_ >= cutAfter_ && cutAfter_ != NEVER; }
  std::size_t steps() const { return steps_; }
  std::size_t unflushedNameChanges() const { return changes_.size(); }

  PowerCutFileSystem afterKill() const;
  PowerCutFileSystem afterPowerCut(std::size_t keptNameChanges) const;

 private:
  static constexpr std::size_t NEVER = static_cast<std::size_t>(-1);
  struct File {
    std::string content;  // as the calls left it
    std::string durable;  // as a flush left it
  };
  struct NameChange {
    enum Kind { Bind, Unbind } kind;
    Path name;
    std::size_t file = 0;
  };
  bool step();
  void bind(const Path& name, std::size_t file);
  void unbind(const Path& name);
  std::optional<std::string> writeBytes(std::size_t file, std::string_view bytes);
  std::size_t fileOf(const Path& path, bool create);

  std::vector<File> files_;
  std::map<Path, std::size_t> names_;         // as the calls left them
  std::map<Path, std::size_t> durableNames_;  // as of the last directory flush
  std::vector<NameChange> changes_;           // since then, in order
  std::size_t steps_ = 0;
  std::size_t cutAfter_ = NEVER;
};

}  // namespace mirelux::test
