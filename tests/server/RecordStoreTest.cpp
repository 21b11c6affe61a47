/*
 * Holds every storage engine to the same rules, then tries what is particular to SQLite files and
 * to a PostgreSQL server. The shared tests get their store from open(), and a second call reaches
 * the same data, be it after a close or as a second connection alongside. Records are told apart
 * by player and content, states are guarded by a counter compared before writing, and login
 * attempts are counted by player and window. Tests with threads join them all before checking
 * totals. The engine tests go round the store, with sqlite3 or libpq directly, to set up files and
 * failures it could not produce itself.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include <libpq-fe.h>
#include <sqlite3.h>

#include "StoreFixture.h"
#include "server/SqliteStore.h"

namespace mirelux::server {
namespace {

using test::OnEachEngine;

using RecordStoreTest = OnEachEngine;

TEST_P(RecordStoreTest, StoresEachContentOncePerPlayerInArrivalOrder) {
  auto store = open();
  auto a = store->add("alice", R"({"n":1})", 100);
  auto b = store->add("alice", R"({"n":2})", 101);
  // Only the time differs from the first add, and time is no part of what makes a record the same.
  // The id of the first comes back.
  auto again = store->add("alice", R"({"n":1})", 102);
  auto other = store->add("bob", R"({"n":1})", 103);
  EXPECT_FALSE(a.duplicate);
  EXPECT_FALSE(b.duplicate);
  EXPECT_TRUE(again.duplicate);
  EXPECT_EQ(again.id, a.id);
  EXPECT_FALSE(other.duplicate);
  auto alice = store->list("alice");
  ASSERT_EQ(alice.size(), 2u);
  EXPECT_EQ(alice[0].content, R"({"n":1})");
  // The repeat at 102 did not touch the stored time.
  EXPECT_EQ(alice[0].received, 100);
  EXPECT_EQ(alice[1].content, R"({"n":2})");
  EXPECT_EQ(store->list("bob").size(), 1u);
  EXPECT_TRUE(store->list("nobody").empty());
  // The count runs over all players: two of alice's and one of bob's.
  EXPECT_EQ(store->count(), 3);
}

TEST_P(RecordStoreTest, ABatchKnowsItsOwnDuplicatesAndEarlierOnes) {
  auto store = open();
  store->add("alice", R"({"n":0})", 1);
  // Quotes, backslashes, commas and braces all mean something in PostgreSQL array literals, so a
  // batch sent in that form has to escape them to keep this text whole.
  const std::string quoted = R"({"text":"a \"quoted\" back\\slash, {braces}"})";
  // Results come back in the order of the entries. The second repeats a record stored earlier, the
  // fourth repeats the first of this same batch, and the third has known content but another
  // player.
  auto added = store->addBatch({{"alice", R"({"n":1})", 2},
                                {"alice", R"({"n":0})", 2},
                                {"bob", R"({"n":1})", 2},
                                {"alice", R"({"n":1})", 2},
                                {"alice", quoted, 2}});
  ASSERT_EQ(added.size(), 5u);
  EXPECT_FALSE(added[0].duplicate);
  EXPECT_TRUE(added[1].duplicate);
  EXPECT_FALSE(added[2].duplicate);
  EXPECT_TRUE(added[3].duplicate);
  EXPECT_EQ(added[3].id, added[0].id);
  EXPECT_FALSE(added[4].duplicate);
  const auto alice = store->list("alice");
  ASSERT_EQ(alice.size(), 3u);
  EXPECT_EQ(alice[1].content, R"({"n":1})");
  EXPECT_EQ(alice[2].content, quoted) << "texts travel unchanged, whatever they hold";
  // One record from before and three new ones; the two duplicates add nothing.
  EXPECT_EQ(store->count(), 4);
}

TEST_P(RecordStoreTest, RecordsPlayersAndSessionsSurviveAReopen) {
  {
    // The inner block destroys this store before the next open, so everything checked below was
    // read back from storage.
    auto store = open();
    store->add("alice", "{\"n\":1}", 1);
    EXPECT_TRUE(store->addPlayer("alice", {"73616c74", "68617368"}, 5));
    EXPECT_FALSE(store->addPlayer("alice", {"other", "other"}, 6)) << "the first key stays";
    store->addSession("alice", "tokenhash", 1000);
    store->addSession("alice", "old", 10);
  }
  auto store = open();
  EXPECT_TRUE(store->add("alice", "{\"n\":1}", 2).duplicate);
  EXPECT_EQ(store->list("alice").size(), 1u);
  auto key = store->playerKey("alice");
  ASSERT_TRUE(key);
  EXPECT_EQ(key->salt, "73616c74");
  EXPECT_EQ(key->hash, "68617368");
  EXPECT_FALSE(store->playerKey("bob"));
  // No clock is passed in, and a time long gone by the real one is returned all the same: judging
  // whether a session has expired is left to the caller.
  EXPECT_EQ(store->sessionExpiry("alice", "tokenhash"), 1000);
  EXPECT_FALSE(store->sessionExpiry("bob", "tokenhash")) << "a session is found with its own player only";
  // The session ending at 10 lies before 500 and goes; the one ending at 1000 stays.
  store->dropSessionsBefore(500);
  EXPECT_FALSE(store->sessionExpiry("alice", "old"));
  EXPECT_EQ(store->sessionExpiry("alice", "tokenhash"), 1000);
}

// A state is kept only over the one it was based on; the refusal names the stored
// counter, and the state survives a reopen.
TEST_P(RecordStoreTest, AStateIsKeptOnlyOverTheOneItWasBasedOn) {
  {
    auto store = open();
    EXPECT_FALSE(store->state("alice"));
    // A base of 0 stands for no state yet, which is the only base a first state can have.
    auto first = store->putState("alice", 0, {3, "first", 100});
    EXPECT_TRUE(first.kept);
    EXPECT_EQ(first.changes, 3);
    struct Case {
      std::int64_t basedOn, changes;
      bool kept;
      std::int64_t after;
    };
    // The stored counter is 3, so bases 0, 2 and 4 are refused: it has to be equal, and a higher
    // one is no better than a lower. Base 3 is kept and makes the counter 7, after which the same
    // base 3 is out of date and the refusal reports 7.
    for (const Case& c : {Case{0, 4, false, 3}, Case{2, 5, false, 3}, Case{4, 5, false, 3}, Case{3, 7, true, 7},
                          Case{3, 8, false, 7}}) {
      auto put = store->putState("alice", c.basedOn, {c.changes, "state " + std::to_string(c.changes), 200});
      EXPECT_EQ(put.kept, c.kept) << "based on " << c.basedOn;
      EXPECT_EQ(put.changes, c.after) << "based on " << c.basedOn;
    }
    EXPECT_FALSE(store->putState("bob", 7, {8, "bob's", 1}).kept) << "bob has no state to be based on";
    // With nothing stored the refusal reports 0, the very base that succeeds on the next line.
    EXPECT_EQ(store->putState("bob", 7, {8, "bob's", 1}).changes, 0);
    EXPECT_TRUE(store->putState("bob", 0, {1, "bob's", 1}).kept) << "each player has a state of his own";
  }
  auto store = open();
  auto alice = store->state("alice");
  ASSERT_TRUE(alice);
  EXPECT_EQ(alice->changes, 7);
  EXPECT_EQ(alice->content, "state 7");
  EXPECT_EQ(alice->saved, 200);
  EXPECT_EQ(store->state("bob")->content, "bob's");
}

// Two devices based on the same state store at once: exactly one of them wins.
TEST_P(RecordStoreTest, OfTwoStatesBasedOnTheSameOneExactlyOneIsKept) {
  auto store = open();
  store->putState("alice", 0, {1, "base", 1});
  for (int round = 0; round < 20; ++round) {
    // Read anew each round, because the winner may have left any counter from base + 1 to base +
    // 4.
    const std::int64_t base = store->state("alice")->changes;
    std::atomic<int> kept{0};
    std::vector<std::thread> devices;
    // Each thread takes its own copy of d, since the loop goes on changing it while they run.
    for (int d = 0; d < 4; ++d)
      devices.emplace_back([&, d] {
        if (store->putState("alice", base, {base + 1 + d, "device " + std::to_string(d), 2}).kept) ++kept;
      });
    for (auto& t : devices) t.join();
    EXPECT_EQ(kept.load(), 1) << "round " << round;
  }
}

TEST_P(RecordStoreTest, ManyWritersAtOnceLoseNothing) {
  auto store = open();
  std::vector<std::thread> writers;
  for (int t = 0; t < 8; ++t)
    writers.emplace_back([&store, t] {
      // 2 * k + j runs from 0 to 49 without repeats, and each thread writes for its own player, so
      // no record is a duplicate: 8 × 25 × 2 = 400 must remain.
      for (int k = 0; k < 25; ++k) {
        std::vector<RecordStore::NewRecord> batch;
        for (int j = 0; j < 2; ++j)
          batch.push_back({"p" + std::to_string(t), "{\"k\":" + std::to_string(2 * k + j) + "}", k});
        store->addBatch(batch);
      }
    });
  for (auto& w : writers) w.join();
  EXPECT_EQ(store->count(), 400);
  EXPECT_EQ(store->list("p3").size(), 50u);
}

// A logout ends one session of the player; ending all of them leaves other players'.
TEST_P(RecordStoreTest, SessionsEndOneByOneOrAllOfAPlayerAtOnce) {
  auto store = open();
  for (const char* token : {"phone", "tablet", "laptop"}) store->addSession("alice", token, 1000);
  // Same token as one of alice's, so ending hers by the token alone would take this one along.
  store->addSession("bob", "phone", 1000);
  store->dropSession("alice", "phone");
  EXPECT_FALSE(store->sessionExpiry("alice", "phone"));
  EXPECT_EQ(store->sessionExpiry("alice", "tablet"), 1000);
  EXPECT_EQ(store->sessionExpiry("bob", "phone"), 1000) << "another player's token of the same hash stays";
  store->dropSession("alice", "phone");  // again: nothing left to end, no error
  store->dropPlayerSessions("alice");
  EXPECT_FALSE(store->sessionExpiry("alice", "tablet"));
  EXPECT_FALSE(store->sessionExpiry("alice", "laptop"));
  EXPECT_EQ(store->sessionExpiry("bob", "phone"), 1000);
}

// Login attempts are counted per player in windows: a window lasts its length from its
// first attempt, and the next attempt after it starts a new one.
TEST_P(RecordStoreTest, LoginAttemptsAreCountedPerPlayerInWindows) {
  auto store = open();
  struct Step {
    const char* player;
    std::int64_t now;
    std::int64_t attempts, start;
  };
  // With a length of 60, alice's attempt at 1059 still falls in the window begun at 1000, while
  // 1060 is exactly 60 later and begins a new one. Bob's attempts in between leave her window
  // alone.
  const Step steps[] = {
      {"alice", 1000, 1, 1000}, {"alice", 1010, 2, 1000}, {"bob", 1020, 1, 1020}, {"alice", 1059, 3, 1000},
      {"alice", 1060, 1, 1060}, {"alice", 1061, 2, 1060}, {"bob", 1500, 1, 1500},
  };
  for (const auto& step : steps) {
    const auto w = store->countLogin(step.player, step.now, 60);
    EXPECT_EQ(w.attempts, step.attempts) << step.player << " at " << step.now;
    EXPECT_EQ(w.start, step.start) << step.player << " at " << step.now;
  }
  // Another connection to the same store (another server) counts on.
  EXPECT_EQ(open()->countLogin("alice", 1062, 60).attempts, 3);
}

// Servers counting at once lose no attempt.
TEST_P(RecordStoreTest, LoginAttemptsCountedAtOnceAreAllCounted) {
  auto first = open();
  auto second = open();
  std::vector<std::thread> counters;
  // Two threads share each connection, so the counting is tried both within one store and between
  // two.
  for (RecordStore* s : {first.get(), second.get()})
    for (int t = 0; t < 2; ++t)
      counters.emplace_back([s] {
        for (int k = 0; k < 25; ++k) s->countLogin("alice", 1000, 60);
      });
  for (auto& c : counters) c.join();
  // 4 × 25 = 100 attempts, all at 1000, fill one window. This one at 1001 still belongs to it and
  // must be the 101st.
  EXPECT_EQ(first->countLogin("alice", 1001, 60).attempts, 101);
}

// A TEST_P suite has no tests to run until it is instantiated with parameters, and it has to be
// declared first.
MIRELUX_ON_EACH_ENGINE(RecordStoreTest);

struct TempDir : test::ScratchDir {
  TempDir() : test::ScratchDir("sqlite") {}
};

TEST(SqliteStore, AFileThatIsNotADatabaseIsNamedInTheError) {
  TempDir dir;
  const auto file = (dir.path / "junk.sqlite3").string();
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the store opens the file.
  std::ofstream(file) << std::string(4096, 'j');
  try {
    SqliteStore store(file);
    FAIL() << "opened a file that is not a database";
  } catch (const StoreError& e) {
    EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
  }
  // SQLite creates a missing file but not the directories above it, so this open has to fail.
  EXPECT_THROW(SqliteStore((dir.path / "no/such/dir/x.sqlite3").string()), StoreError);
}

// A file written before players and sessions existed: its records stay, the new
// tables are added, and the version table says so.
TEST(SqliteStore, AFileOfTheFirstLayoutIsMigratedKeepingItsRecords) {
  TempDir dir;
  const auto file = (dir.path / "old.sqlite3").string();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // Built by hand with the records table alone. There is no schema_version table here, so the
  // store has to recognise this layout without a stored version.
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TABLE records (id INTEGER PRIMARY KEY AUTOINCREMENT, player TEXT NOT NULL,"
                         " digest BLOB NOT NULL, content TEXT NOT NULL, received INTEGER NOT NULL,"
                         " UNIQUE (player, digest));"
                         "INSERT INTO records (player, digest, content, received) VALUES ('0000', x'01', '{}', 7);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  SqliteStore store(file);
  EXPECT_EQ(store.schemaVersion(), 4);
  // This call and those on states and players below use tables the old file lacked, so they work
  // only if the migration added them.
  EXPECT_EQ(store.countLogin("0000", 100, 60).attempts, 1);
  EXPECT_FALSE(store.state("0000"));
  EXPECT_TRUE(store.putState("0000", 0, {1, "s", 1}).kept);
  ASSERT_EQ(store.list("0000").size(), 1u);
  EXPECT_EQ(store.list("0000")[0].received, 7);
  EXPECT_TRUE(store.addPlayer("alice", {"s", "h"}, 1));
}

TEST(SqliteStore, AFileOfANewerSchemaIsRefused) {
  TempDir dir;
  const auto file = (dir.path / "new.sqlite3").string();
  { SqliteStore store(file); }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // 9 is above the version 4 that a migrated file reports. The result needs no check: had the
  // update failed, the store would open and FAIL would say so.
  sqlite3_exec(db, "UPDATE schema_version SET version = 9", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  try {
    SqliteStore store(file);
    FAIL() << "opened a file of a newer schema";
  } catch (const StoreError& e) {
    EXPECT_NE(std::string(e.what()).find("schema version 9"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace mirelux::server

namespace mirelux::server {
namespace {

// The database ends every connection of the store (as a restart does): the next adds
// open them again and prepare their statements anew, and nothing is lost or doubled.
TEST(PostgresStore, AddsGoOnAfterTheDatabaseEndedItsConnections) {
  // missing() gives the reason why no cluster can run here, and an empty text when one can.
  if (!test::PostgresCluster::missing().empty()) GTEST_SKIP() << test::PostgresCluster::missing();
  auto* cluster = test::PostgresCluster::shared();
  ASSERT_NE(cluster, nullptr);
  const std::string address = cluster->freshDatabase();
  auto store = openStore(address);
  const auto first = store->addBatch({{"alice", R"({"n":1})", 1}, {"alice", R"({"n":2})", 2}});
  ASSERT_EQ(first.size(), 2u);

  pg_conn* admin = PQconnectdb(address.c_str());
  ASSERT_EQ(PQstatus(admin), CONNECTION_OK) << PQerrorMessage(admin);
  // The database filter spares other databases on the shared cluster. Leaving out its own process
  // keeps this connection alive to return the count.
  PGresult* ended = PQexec(admin,
                           "SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity"
                           " WHERE datname = current_database() AND pid <> pg_backend_pid()");
  ASSERT_EQ(PQresultStatus(ended), PGRES_TUPLES_OK) << PQerrorMessage(admin);
  // At least one connection must have been ended, or the adds below would prove nothing about
  // opening them again.
  EXPECT_GE(std::atoi(PQgetvalue(ended, 0, 0)), 1);
  PQclear(ended);
  PQfinish(admin);

  // {"n":2} was stored before the break, so it is a duplicate in every round and keeps its first
  // id. {"n":3} is new in round 0 and a duplicate in rounds 1 and 2.
  for (int round = 0; round < 3; ++round) {
    const auto again = store->addBatch({{"alice", R"({"n":2})", 3}, {"alice", R"({"n":3})", 3}});
    ASSERT_EQ(again.size(), 2u);
    EXPECT_TRUE(again[0].duplicate);
    EXPECT_EQ(again[0].id, first[1].id);
    EXPECT_EQ(again[1].duplicate, round > 0);
  }
  // Two records from before the break and one from after it: nothing was lost, and the repeated
  // adds doubled nothing.
  EXPECT_EQ(store->list("alice").size(), 3u);
  cluster->dropDatabase(address);
}

}  // namespace
}  // namespace mirelux::server
