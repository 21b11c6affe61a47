#pragma once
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
  // Replaces the file's content as one step. On failure the old content stays and the
  // reason is given back.
  virtual std::optional<std::string> writeAtomic(const std::string& name, const std::string& bytes) = 0;
  virtual bool rename(const std::string& from, const std::string& to) = 0;
  virtual bool remove(const std::string& name) = 0;
  virtual std::vector<std::string> list() const = 0;
  // Where the files live, for messages and for the host's database file.
  virtual std::string describe(const std::string& name) const = 0;
};

}  // namespace mirelux
