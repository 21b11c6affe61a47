#pragma once
#include <functional>
#include <memory>

#include "core/Storage.h"

namespace mirelux {

// A storage that tells after every change that went through (a write, an append, a
// rename, a removal). In the browser the change is then copied to IndexedDB, so a save
// survives the tab being closed.
class SyncedStorage : public Storage {
 public:
  SyncedStorage(std::unique_ptr<Storage> inner, std::function<void()> changed);

  bool exists(const std::string& name) const override { return inner_->exists(name); }
  std::optional<std::string> read(const std::string& name) const override { return inner_->read(name); }
  std::optional<std::string> writeAtomic(const std::string& name, const std::string& bytes) override;
  std::optional<std::string> append(const std::string& name, const std::string& bytes) override;
  bool rename(const std::string& from, const std::string& to) override;
  std::optional<std::string> writeAtomicKeeping(const std::string& name, const std::string& backup,
                                                const std::string& bytes) override;
  bool remove(const std::string& name) override;
  std::vector<std::string> list() const override { return inner_->list(); }
  std::string describe(const std::string& name) const override { return inner_->describe(name); }

 private:
  std::optional<std::string> after(std::optional<std::string> failure);
  bool after(bool done);

  std::unique_ptr<Storage> inner_;
  std::function<void()> changed_;
};

}  // namespace mirelux
