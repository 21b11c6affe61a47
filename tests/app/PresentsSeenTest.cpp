#include <gtest/gtest.h>

#include <cstdint>

#include "app/kit/PresentsSeen.h"
#include "base/Console.h"
#include "core/GameState.h"
#include "core/MemoryStorage.h"

namespace mirelux {
namespace {

SettlementRecord stayEnded(std::int64_t over, std::int64_t giftId, std::int64_t giftNum) {
  return SettlementRecord{RECORD_STAY_ENDED, over, over - 300, over, 0, 1, 7, giftId, giftNum};
}

SettlementRecord foodEnded(std::int64_t over) { return SettlementRecord{RECORD_FOOD_ENDED, over, 0, over, 2}; }

GameState settledAt(std::int64_t until, std::vector<SettlementRecord> records) {
  GameState gm;
  gm.SettledUntil = until;
  gm.Sync = std::move(records);
  return gm;
}

// What counts as new after a look at the list at 1000: only stays that left presents and
// were credited after it.
TEST(PresentsSeen, OnlyStaysThatLeftPresentsAfterTheLastLookAreNew) {
  struct Case {
    const char* what;
    std::vector<SettlementRecord> later;  // credited after the look
    bool isNew;
  };
  const std::vector<Case> cases{
      {"nothing since", {}, false},
      {"a stay that ended after the look, with presents", {stayEnded(1001, 3, 2)}, true},
      {"a stay that left nothing", {stayEnded(1500, 0, 0), stayEnded(1600, 3, 0)}, false},
      {"only the box ran empty", {foodEnded(1700)}, false},
      {"a stay ending at the very instant looked at was already in the list", {stayEnded(1000, 3, 1)}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryStorage files;
    CapturingConsole console;
    PresentsSeen seen(&files, console);
    GameState gm = settledAt(1000, {stayEnded(900, 5, 1), foodEnded(950)});
    EXPECT_TRUE(seen.anyNew(gm)) << "never looked: the presents that came are new";
    seen.look(gm);
    EXPECT_FALSE(seen.anyNew(gm));
    gm.Sync.insert(gm.Sync.end(), c.later.begin(), c.later.end());
    EXPECT_EQ(seen.anyNew(gm), c.isNew);
    gm.SettledUntil = 2000;
    seen.look(gm);
    EXPECT_FALSE(seen.anyNew(gm)) << "looked again";
    EXPECT_TRUE(console.diags.empty());
  }
}

// The look is kept in its own file, apart from the game state: a new start reads it, so
// what the start-up replay credits while the game was closed is new, and nothing else.
TEST(PresentsSeen, TheLookOutlivesARestartInItsOwnFile) {
  MemoryStorage files;
  CapturingConsole console;
  GameState gm = settledAt(1000, {stayEnded(900, 5, 1)});
  PresentsSeen(&files, console).look(gm);
  EXPECT_EQ(files.files.at(PresentsSeen::FILE), "1000\n");
  const int writes = files.writes;
  PresentsSeen again(&files, console);
  EXPECT_FALSE(again.anyNew(gm));
  again.look(gm);
  EXPECT_EQ(files.writes, writes) << "a look at what was seen already writes nothing";
  // Closed for a while: the replay at start-up credits a stay that ended meanwhile.
  gm.Sync.push_back(stayEnded(5000, 4, 3));
  gm.SettledUntil = 9000;
  EXPECT_TRUE(PresentsSeen(&files, console).anyNew(gm));
}

TEST(PresentsSeen, AFileThatHoldsNoTimeIsNamedAndCountsAsNeverLooked) {
  for (const char* bytes : {"", "soon\n", "12x\n", "-5\n"}) {
    SCOPED_TRACE(bytes);
    MemoryStorage files;
    files.files[PresentsSeen::FILE] = bytes;
    CapturingConsole console;
    PresentsSeen seen(&files, console);
    ASSERT_EQ(console.diags.size(), 1u);
    EXPECT_NE(console.diags[0].find("memory:presentsseen.txt"), std::string::npos) << console.diags[0];
    EXPECT_TRUE(seen.anyNew(settledAt(1000, {stayEnded(900, 5, 1)})));
  }
}

TEST(PresentsSeen, AFailedWriteIsToldAndTheLookHoldsForThisRun) {
  MemoryStorage files;
  files.failWrites = true;
  CapturingConsole console;
  PresentsSeen seen(&files, console);
  const GameState gm = settledAt(1000, {stayEnded(900, 5, 1)});
  seen.look(gm);
  EXPECT_FALSE(seen.anyNew(gm));
  ASSERT_EQ(console.diags.size(), 1u);
  EXPECT_NE(console.diags[0].find("presentsseen.txt"), std::string::npos) << console.diags[0];

  // Without a writable directory at all, the same holds quietly.
  CapturingConsole quiet;
  PresentsSeen inMemory(nullptr, quiet);
  EXPECT_TRUE(inMemory.anyNew(gm));
  inMemory.look(gm);
  EXPECT_FALSE(inMemory.anyNew(gm));
  EXPECT_TRUE(quiet.diags.empty());
}

}  // namespace
}  // namespace mirelux
