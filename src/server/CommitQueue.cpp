#include "server/CommitQueue.h"

#include <memory>
#include <optional>

namespace mirelux::server {

CommitQueue::CommitQueue(RecordStore& store, int writers, std::size_t maxBatch)
    : store_(store), maxBatch_(maxBatch < 1 ? 1 : maxBatch) {
  for (int k = 0; k < (writers < 1 ? 1 : writers); ++k) writers_.emplace_back([this] { write(); });
}

CommitQueue::~CommitQueue() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& w : writers_) w.join();
}

RecordStore::Added CommitQueue::add(RecordStore::NewRecord record) {
  auto result = std::make_shared<std::promise<RecordStore::Added>>();
  auto future = result->get_future();
  addThen(std::move(record), [result](const RecordStore::Added* added, const std::string& error) {
    if (added)
      result->set_value(*added);
    else
      result->set_exception(std::make_exception_ptr(StoreError(error)));
  });
  return future.get();
}

void CommitQueue::addThen(RecordStore::NewRecord record, Done done) {
  bool first = false;
  {
    std::lock_guard lock(mutex_);
    if (stopping_) {
      done(nullptr, "the server is stopping");
      return;
    }
    first = queue_.empty();
    queue_.push_back(Pending{std::move(record), std::move(done)});
  }
  // Only the first record of a batch wakes a writer: a writer sleeps only on an empty
  // queue, so one already woken, or busy and coming back, takes the ones after it into
  // the same batch (a writer that leaves records behind wakes the next), and no add pays
  // for a wake-up that finds nothing.
  if (first) wake_.notify_one();
}

void CommitQueue::flush() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return queue_.empty() && inFlight_ == 0; });
}

std::uint64_t CommitQueue::commits() const {
  std::lock_guard lock(mutex_);
  return commits_;
}

void CommitQueue::write() {
  while (true) {
    std::vector<Pending> batch;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping, and nothing left
      while (!queue_.empty() && batch.size() < maxBatch_) {
        batch.push_back(std::move(queue_.front()));
        queue_.pop_front();
      }
      inFlight_ += batch.size();
      // More than one batch waits: another writer takes the rest meanwhile.
      if (!queue_.empty()) wake_.notify_one();
    }
    std::vector<RecordStore::NewRecord> records;
    records.reserve(batch.size());
    for (auto& p : batch) records.push_back(p.record);
    std::size_t transactions = 1;
    std::vector<RecordStore::Added> added;
    try {
      added = store_.addBatch(records);
    } catch (const std::exception&) {
      added.clear();
    }
    if (added.size() == batch.size()) {
      for (std::size_t k = 0; k < batch.size(); ++k) batch[k].done(&added[k], {});
    } else {
      // One at a time, so that each caller learns its own fate.
      transactions = batch.size();
      for (auto& p : batch) {
        std::optional<RecordStore::Added> one;
        std::string error;
        try {
          one = store_.addBatch({p.record}).at(0);
        } catch (const std::exception& e) {
          error = e.what();
        }
        p.done(one ? &*one : nullptr, error);
      }
    }
    std::lock_guard lock(mutex_);
    commits_ += transactions;
    inFlight_ -= batch.size();
    if (queue_.empty() && inFlight_ == 0) idle_.notify_all();
  }
}

}  // namespace mirelux::server
