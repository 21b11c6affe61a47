#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "server/CommitQueue.h"
#include "server/SqliteStore.h"

namespace mirelux::server {
namespace {

// A store that counts its transactions, holds each one up for a moment (so that adds
// queue behind it) and refuses any batch that holds a record marked "poison".
class SlowStore : public SqliteStore {
 public:
  SlowStore() : SqliteStore(":memory:") {}
  std::vector<Added> addBatch(const std::vector<NewRecord>& records) override {
    ++batches;
    largest = std::max(largest.load(), records.size());
    const int now = ++running;
    mostAtOnce = std::max(mostAtOnce.load(), now);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    for (const auto& r : records)
      while (r.content.find("gate") != std::string::npos && hold.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    --running;
    for (const auto& r : records)
      if (r.content.find("poison") != std::string::npos) throw StoreError("refused: " + r.content);
    return SqliteStore::addBatch(records);
  }
  std::atomic<int> batches{0};
  std::atomic<std::size_t> largest{0};
  std::atomic<int> running{0}, mostAtOnce{0};
  std::atomic<bool> hold{false};  // a batch with a record marked "gate" waits while set
};

TEST(CommitQueue, AddsThatArriveTogetherShareATransaction) {
  SlowStore store;
  CommitQueue queue(store);
  std::vector<std::thread> callers;
  std::atomic<int> fresh{0};
  for (int t = 0; t < 32; ++t)
    callers.emplace_back([&, t] {
      for (int k = 0; k < 10; ++k)
        if (!queue.add({"p" + std::to_string(t % 4), "{\"k\":" + std::to_string(t * 10 + k) + "}", 1}).duplicate)
          ++fresh;
    });
  for (auto& c : callers) c.join();
  EXPECT_EQ(fresh.load(), 320);
  EXPECT_EQ(store.count(), 320);
  EXPECT_LT(store.batches.load(), 160) << "grouped, not one commit per record";
  EXPECT_GT(store.largest.load(), 1u);
}

// While one writer is held up, adds queue faster than one writer commits them: the
// other writers share the work, each taking a full batch, and every caller hears back once.
TEST(CommitQueue, WhenMoreThanOneBatchWaitsTheWritersCommitAtOnce) {
  SlowStore store;
  CommitQueue queue(store, 4, 4);
  std::atomic<int> told{0};
  auto count = [&](const RecordStore::Added* added, const std::string&) { told += added ? 1 : 1000; };
  store.hold = true;
  queue.addThen({"p", "{\"gate\":1}", 1}, count);
  while (store.running.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  for (int k = 0; k < 63; ++k) queue.addThen({"p", "{\"k\":" + std::to_string(k) + "}", 1}, count);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  store.hold = false;
  queue.flush();
  EXPECT_EQ(told.load(), 64);
  EXPECT_EQ(store.count(), 64);
  EXPECT_GE(store.mostAtOnce.load(), 3) << "beside the held writer, only one took the queued batches";
  EXPECT_LE(store.batches.load(), 40) << "batches of up to 4";
}

TEST(CommitQueue, ABadRecordFailsAloneAndTheOthersOfItsBatchAreStored) {
  SlowStore store;
  CommitQueue queue(store);
  std::vector<std::thread> callers;
  std::atomic<int> failed{0}, stored{0};
  for (int t = 0; t < 12; ++t)
    callers.emplace_back([&, t] {
      try {
        queue.add({"p", t == 5 ? std::string("{\"poison\":1}") : "{\"k\":" + std::to_string(t) + "}", 1});
        ++stored;
      } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("poison"), std::string::npos);
        ++failed;
      }
    });
  for (auto& c : callers) c.join();
  EXPECT_EQ(failed.load(), 1);
  EXPECT_EQ(stored.load(), 11);
  EXPECT_EQ(store.count(), 11);
}

}  // namespace
}  // namespace mirelux::server
