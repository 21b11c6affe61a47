#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mirelux {

// The game's writable directory. Names are bare file names inside it ("UserFile.txt").
// Every write is atomic: a reader sees the old content or the new, never a mix.
class Storage {
 public:
  virtual ~Storage() = default;
  virtual bool exists(const std::string& name) const = 0;
  virtual std::optional<std::string> read(const std::string& name) const = 0;
  // The size in bytes, nothing when the file is missing: a reader with a limit asks
  // before it reads.
  virtual std::optional<std::uint64_t> size(const std::string& name) const {
    auto bytes = read(name);
    if (!bytes) return std::nullopt;
    return bytes->size();
  }
  // Replaces the file's content as one step. On failure the old content stays and the
  // reason is given back.
  virtual std::optional<std::string> writeAtomic(const std::string& name, const std::string& bytes) = 0;
  // Adds bytes at the end of the file (creating it), flushed to the disk before it
  // returns. A crash may leave only the first part of the bytes. This default rewrites
  // the whole file; the real directories append.
  virtual std::optional<std::string> append(const std::string& name, const std::string& bytes) {
    return writeAtomic(name, read(name).value_or(std::string()) + bytes);
  }
  virtual bool rename(const std::string& from, const std::string& to) = 0;
  // Replaces `name` like writeAtomic and keeps its previous content as `backup` (when
  // there was one). `name` is never missing meanwhile: the backup is a copy made before.
  // On failure `name` keeps its old content and the reason is given back. A real
  // directory does it with a hard link and one rename (FileStorage).
  virtual std::optional<std::string> writeAtomicKeeping(const std::string& name, const std::string& backup,
                                                        const std::string& bytes) {
    if (auto current = read(name)) {
      if (auto why = writeAtomic(backup, *current))
        return "cannot keep the previous " + name + " as " + backup + ": " + *why;
    }
    return writeAtomic(name, bytes);
  }
  virtual bool remove(const std::string& name) = 0;
  virtual std::vector<std::string> list() const = 0;
  // Where the files live, for messages and for the host's database file.
  virtual std::string describe(const std::string& name) const = 0;
};

}  // namespace mirelux
