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
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    for (const auto& r : records)
      if (r.content.find("poison") != std::string::npos) throw StoreError("refused: " + r.content);
    return SqliteStore::addBatch(records);
  }
  std::atomic<int> batches{0};
  std::atomic<std::size_t> largest{0};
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
