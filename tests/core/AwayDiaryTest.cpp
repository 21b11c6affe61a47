// The away diary: who came while the player was away, read from what the settlement
// replayed at start-up and from the stays that go on.
#include <gtest/gtest.h>

#include "core/AwayDiary.h"
#include "core/FateTestSupport.h"
#include "core/LastSeen.h"
#include "core/MemoryStorage.h"
#include "core/SyncManager.h"
#include "support/TestWorld.h"

namespace mirelux {
namespace {

using test::foodAt;
using test::freeAt;
using test::stayAt;

// The times in these tests are offsets from this base, so an expected entry reads as seconds since
// T.
constexpr std::int64_t T = 1'700'000'000;

TEST(AwayDiary, TellsFromTheStartUpReplayWhoCameWhatTheyLeftAndWhoIsNew) {
  test::TestWorld::Options options;
  options.clock = T;
  test::TestWorld world(options);
  Registry& r = world.registry();
  Fate& fate = *r.GM.fate;
  fate.catbox = {foodAt(T, T + 6000, 1)};
  fate.place(1) = {stayAt(T + 100, T + 400, 5, 2, 3), freeAt(T + 400, T + 1000), stayAt(T + 1000, T + 1300, 6, 1, 2),
                   freeAt(T + 1300, T + 2000), stayAt(T + 2000, T + 5000, 5, 2, 1)};
  fate.place(2) = {freeAt(T, T + 1500), stayAt(T + 1500, T + 1800, 7, 4, 1), freeAt(T + 1800, T + 6000)};
  fate.place(3) = {freeAt(T, T + 450), stayAt(T + 450, T + 700, 8, 3, 1)};  // came before, left while away

  // Seen at T+500, back at T+2500: the start-up replay settles what ended meanwhile.
  world.clock.set(T + 2500);
  r.syncManager->syncOnStart();
  const AwayDiary diary = diaryBetween(r.GM, T + 500, T + 2500);

  // The fields run begin, end, place, pet, gift, gift count, still here, new. Entries are ordered
  // by begin across the places. The stay that ended at T+400 lies before the window and is left
  // out, but it makes pet 5 a known one.
  const std::vector<DiaryEntry> want = {
      {T + 450, T + 700, 3, 8, 3, 1, false, false},
      {T + 1000, T + 1300, 1, 6, 1, 2, false, true},
      {T + 1500, T + 1800, 2, 7, 4, 1, false, true},
      {T + 2000, T + 5000, 1, 5, 2, 1, true, false},  // still here; Mango came before
  };
  EXPECT_EQ(diary.entries, want);
  // A window of no length gives no entries, although pet 5 is in the middle of its stay at that
  // moment.
  EXPECT_TRUE(diaryBetween(r.GM, T + 2500, T + 2500).empty());
}

TEST(AwayDiary, AVisitRecordedTwiceIsOneEntry) {
  GameState gm;
  const SettlementRecord stay{RECORD_STAY_ENDED, T + 300, T + 100, T + 300, 0, 2, 9, 1, 1};
  // The same record twice must not turn the pet into a returning one: the second copy is the same
  // visit, not an earlier one.
  gm.Sync = {stay, stay};
  const AwayDiary diary = diaryBetween(gm, T, T + 1000);
  ASSERT_EQ(diary.entries.size(), 1u);
  EXPECT_TRUE(diary.entries[0].newPet);
}

TEST(LastSeen, KeepsTheTimeAndNamesAFileThatHoldsNone) {
  struct Case {
    const char* content;
    std::optional<std::int64_t> read;
  } cases[] = {{nullptr, std::nullopt},    {"1700000000\n", 1700000000},
               {"1700000000", 1700000000}, {"", std::nullopt},
               {"soon\n", std::nullopt},   {"-5\n", std::nullopt},
               {"12 13\n", std::nullopt},  {"99999999999999999999\n", std::nullopt}};
  // Rejected contents include a negative time, two numbers on one line and a number too large for
  // 64 bits; a missing final newline is accepted.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content ? c.content : "(no file)");
    MemoryStorage storage;
    CapturingConsole console;
    if (c.content) storage.writeAtomic(LastSeen::FILE, c.content);
    LastSeen seen(storage, console);
    EXPECT_EQ(seen.read(), c.read);
    // A missing file is normal and stays silent. A file that is there but holds no usable time
    // gives exactly one diagnostic, which must name the file.
    EXPECT_EQ(console.diags.size(), (c.content && !c.read) ? 1u : 0u);
    if (!console.diags.empty()) {
      EXPECT_NE(console.diags[0].find(LastSeen::FILE), std::string::npos);
    }
  }
  MemoryStorage storage;
  CapturingConsole console;
  LastSeen seen(storage, console);
  seen.write(T + 42);
  EXPECT_EQ(seen.read(), T + 42);
}

}  // namespace
}  // namespace mirelux
