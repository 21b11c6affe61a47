#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "server/RecordStore.h"

namespace mirelux::server {

// Groups the adds that arrive at the same time into one transaction: each caller waits
// for the commit that holds its record, and a writer takes everything that queued up
// while the previous commit ran (up to `maxBatch` records). When a batch fails as a
// whole, its records are tried one by one, so one bad record fails alone.
class CommitQueue {
 public:
  explicit CommitQueue(RecordStore& store, int writers = 1, std::size_t maxBatch = 512);
  ~CommitQueue();  // stores what is queued, then stops
  CommitQueue(const CommitQueue&) = delete;
  CommitQueue& operator=(const CommitQueue&) = delete;

  // Blocks until the record is committed; throws StoreError when it cannot be.
  RecordStore::Added add(RecordStore::NewRecord record);

  std::uint64_t commits() const;  // transactions so far

 private:
  struct Pending {
    RecordStore::NewRecord record;
    std::promise<RecordStore::Added> done;
  };
  void write();

  RecordStore& store_;
  std::size_t maxBatch_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Pending> queue_;
  bool stopping_ = false;
  std::uint64_t commits_ = 0;
  std::vector<std::thread> writers_;
};

}  // namespace mirelux::server
