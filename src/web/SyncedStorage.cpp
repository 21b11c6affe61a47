/*
 * Wraps another storage and calls a callback once a change has succeeded there. The changing
 * methods pass the inner result through one of the two after overloads, which return it untouched.
 */
#include "web/SyncedStorage.h"

namespace mirelux {

SyncedStorage::SyncedStorage(std::unique_ptr<Storage> inner, std::function<void()> changed)
    : inner_(std::move(inner)), changed_(std::move(changed)) {}

// Here an empty optional means success and a text is the failure, the reverse of the bool
// overload, where true is success. An empty callback is allowed and skipped.
std::optional<std::string> SyncedStorage::after(std::optional<std::string> failure) {
  if (!failure && changed_) changed_();
  return failure;
}

bool SyncedStorage::after(bool done) {
  if (done && changed_) changed_();
  return done;
}

std::optional<std::string> SyncedStorage::writeAtomic(const std::string& name, const std::string& bytes) {
  return after(inner_->writeAtomic(name, bytes));
}

std::optional<std::string> SyncedStorage::append(const std::string& name, const std::string& bytes) {
  return after(inner_->append(name, bytes));
}

bool SyncedStorage::rename(const std::string& from, const std::string& to) { return after(inner_->rename(from, to)); }

std::optional<std::string> SyncedStorage::writeAtomicKeeping(const std::string& name, const std::string& backup,
                                                             const std::string& bytes) {
  return after(inner_->writeAtomicKeeping(name, backup, bytes));
}

bool SyncedStorage::remove(const std::string& name) { return after(inner_->remove(name)); }

}  // namespace mirelux
