#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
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
  // Calls `done` on a writer thread once the record is committed: with the result, or
  // with nullptr and the store's message.
  using Done = std::function<void(const RecordStore::Added*, const std::string& error)>;
  void addThen(RecordStore::NewRecord record, Done done);
  // Waits until everything queued so far is committed and its callers are told.
  void flush();

  std::uint64_t commits() const;  // transactions so far

 private:
  struct Pending {
    RecordStore::NewRecord record;
    Done done;
  };
  void write();

  RecordStore& store_;
  std::size_t maxBatch_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::size_t inFlight_ = 0;
  std::deque<Pending> queue_;
  bool stopping_ = false;
  std::uint64_t commits_ = 0;
  std::vector<std::thread> writers_;
};

}  // namespace mirelux::server
