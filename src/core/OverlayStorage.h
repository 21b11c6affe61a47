#pragma once
#include <set>

#include "core/MemoryStorage.h"

namespace mirelux {

// A writable directory seen through a layer in memory: reads find what was written in
// this run, else the directory's own files; writes, appends, renames and removals stay
// in memory. The developer scenes play on the player's files without changing them.
class OverlayStorage : public Storage {
 public:
  explicit OverlayStorage(Storage& base) : base_(base) {}

  bool exists(const std::string& name) const override;
  std::optional<std::string> read(const std::string& name) const override;
  std::optional<std::string> writeAtomic(const std::string& name, const std::string& bytes) override;
  std::optional<std::string> append(const std::string& name, const std::string& bytes) override;
  bool rename(const std::string& from, const std::string& to) override;
  bool remove(const std::string& name) override;
  std::vector<std::string> list() const override;
  std::string describe(const std::string& name) const override { return base_.describe(name) + " (in memory)"; }

 private:
  Storage& base_;
  MemoryStorage top_;
  std::set<std::string> removed_;  // base files removed in this run
};

}  // namespace mirelux
