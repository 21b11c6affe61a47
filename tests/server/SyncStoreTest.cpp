/*
 * Exercises SyncStore on SQLite, in memory for the plain rules and in a scratch file for
 * reopening, bad files and load from several threads. add() reports whether the player already had
 * the content; list() and count() then show what was kept.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "server/SyncStore.h"

namespace mirelux::server {
namespace {

// The path is the same for each instance in a process, so two must not live at once. Declare it
// before a store that uses it, so that the store is closed before the directory goes.
struct TempDir {
  TempDir() : path(std::filesystem::temp_directory_path() / ("mirelux-store-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
  std::filesystem::path path;
};

TEST(SyncStore, StoresEachContentOncePerPlayerInArrivalOrder) {
  SyncStore store(":memory:");
  auto a = store.add("alice", R"({"n":1})", 100);
  auto b = store.add("alice", R"({"n":2})", 101);
  auto again = store.add("alice", R"({"n":1})", 102);
  auto other = store.add("bob", R"({"n":1})", 103);
  EXPECT_FALSE(a.duplicate);
  EXPECT_FALSE(b.duplicate);
  EXPECT_TRUE(again.duplicate);
  // The repeat returns the first record's id and adds nothing: alice keeps 2 records with the
  // first arrival time, 100, and bob's own copy makes the count 3.
  EXPECT_EQ(again.id, a.id);
  EXPECT_FALSE(other.duplicate);
  auto alice = store.list("alice");
  ASSERT_EQ(alice.size(), 2u);
  EXPECT_EQ(alice[0].content, R"({"n":1})");
  EXPECT_EQ(alice[0].received, 100);
  EXPECT_EQ(alice[1].content, R"({"n":2})");
  EXPECT_EQ(store.list("bob").size(), 1u);
  EXPECT_TRUE(store.list("nobody").empty());
  EXPECT_EQ(store.count(), 3);
}

TEST(SyncStore, RecordsSurviveAReopen) {
  TempDir dir;
  const auto file = (dir.path / "records.sqlite3").string();
  {
    // The block ends the first store, so what the second one finds has to come from the file.
    SyncStore store(file);
    store.add("alice", "{\"n\":1}", 1);
  }
  SyncStore store(file);
  EXPECT_TRUE(store.add("alice", "{\"n\":1}", 2).duplicate);
  EXPECT_EQ(store.list("alice").size(), 1u);
}

TEST(SyncStore, AFileThatIsNotADatabaseIsNamedInTheError) {
  TempDir dir;
  const auto file = (dir.path / "junk.sqlite3").string();
  // The file needs content, because SQLite takes an empty file for a new database.
  std::ofstream(file) << std::string(4096, 'j');
  try {
    SyncStore store(file);
    FAIL() << "opened a file that is not a database";
  } catch (const StoreError& e) {
    EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
  }
  EXPECT_THROW(SyncStore((dir.path / "no/such/dir/x.sqlite3").string()), StoreError);
}

TEST(SyncStore, ManyWritersAtOnceLoseNothing) {
  TempDir dir;
  SyncStore store((dir.path / "busy.sqlite3").string());
  std::vector<std::thread> writers;
  // The threads share one store, but each writes for its own player, so no content repeats: 8
  // times 50 gives 400.
  for (int t = 0; t < 8; ++t)
    writers.emplace_back([&store, t] {
      for (int k = 0; k < 50; ++k) store.add("p" + std::to_string(t), "{\"k\":" + std::to_string(k) + "}", k);
    });
  for (auto& w : writers) w.join();
  EXPECT_EQ(store.count(), 400);
  EXPECT_EQ(store.list("p3").size(), 50u);
}

}  // namespace
}  // namespace mirelux::server
