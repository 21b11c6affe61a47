#pragma once
#include <map>

#include "core/Storage.h"

namespace mirelux {

// A writable directory held in memory, for tests. `failWrites` makes every write fail
// (as a full disk would) while the old content stays.
class MemoryStorage : public Storage {
 public:
  bool exists(const std::string& name) const override { return files.count(name) != 0; }
  std::optional<std::string> read(const std::string& name) const override;
  std::optional<std::string> writeAtomic(const std::string& name, const std::string& bytes) override;
  std::optional<std::string> append(const std::string& name, const std::string& bytes) override;
  bool rename(const std::string& from, const std::string& to) override;
  bool remove(const std::string& name) override { return files.erase(name) != 0; }
  std::vector<std::string> list() const override;
  std::string describe(const std::string& name) const override { return "memory:" + name; }

  std::map<std::string, std::string> files;
  bool failWrites = false;
  int writes = 0;
  int appends = 0;
};

}  // namespace mirelux
