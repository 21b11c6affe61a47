#include "server/CommitQueue.h"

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
  std::future<RecordStore::Added> result;
  {
    std::lock_guard lock(mutex_);
    if (stopping_) throw StoreError("the server is stopping");
    queue_.push_back(Pending{std::move(record), {}});
    result = queue_.back().done.get_future();
  }
  wake_.notify_one();
  return result.get();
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
    }
    std::vector<RecordStore::NewRecord> records;
    records.reserve(batch.size());
    for (auto& p : batch) records.push_back(p.record);
    std::size_t transactions = 1;
    try {
      const auto added = store_.addBatch(records);
      for (std::size_t k = 0; k < batch.size(); ++k) batch[k].done.set_value(added.at(k));
    } catch (const std::exception&) {
      // One at a time, so that each caller learns its own fate.
      transactions = batch.size();
      for (auto& p : batch) {
        try {
          p.done.set_value(store_.addBatch({p.record}).at(0));
        } catch (...) {
          p.done.set_exception(std::current_exception());
        }
      }
    }
    std::lock_guard lock(mutex_);
    commits_ += transactions;
  }
}

}  // namespace mirelux::server
