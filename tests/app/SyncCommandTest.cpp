// `mirelux sync status`: the upload queue and the records refused for good, read from a
// data directory the game wrote, which the command leaves as it was.
#include <gtest/gtest.h>

#include <unistd.h>

#include <sstream>

#include "cli/SyncCommand.h"
#include "core/DataManager.h"
#include "core/DeadLetters.h"
#include "core/FileStorage.h"
#include "support/TestWorld.h"

namespace mirelux {
namespace {

// The test fills a data directory through the game's own DataManager in an inner block, then runs
// the command on that directory. When the block ends the world and its storage are gone, so the
// command can learn only what is in the files.
TEST(SyncCommand, ShowsTheQueueByPlayerAndTheRecordsKeptAsideAndChangesNothing) {
  // The process id keeps test processes that run at the same time apart, and the removal clears
  // what a run that stopped early under the same id left behind.
  const auto dir = std::filesystem::temp_directory_path() / ("mirelux-sync-cmd-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  {
    FileStorage files(dir);
    test::TestWorld::Options o;
    o.storage = &files;
    test::TestWorld world(o);
    DataManager& store = *world.registry().dataManager;
    store.initGameState();
    store.signin_toServer(0, 300, 1000);
    // A record carries the Owner set when it is made. The signin at 1000 and the pet_come at 1200
    // name nobody, the pet_come at 1100 names player-b, hence 2 and 1 in the expected text.
    world.registry().GM.Owner = "player-b";  // made from player-b's state
    store.petCome_toServer(4, 2, 2, 1100);
    world.registry().GM.Owner = "";
    store.petCome_toServer(4, 2, 2, 1200);
    // Kept straight through DeadLetters and not queued, so the queue still counts 3 records.
    EventRecord refused;
    refused.fields = {{"name", "pet_come"}, {"type", 6}, {"synctime", 900}};
    ASSERT_EQ(DeadLetters::keep(files, refused, "sync.petId is missing", 950), std::nullopt);
  }
  // Maps each file name to its size; equal maps before and after mean that no file was added,
  // removed or resized.
  auto listing = [&] {
    std::map<std::string, std::uintmax_t> sizes;
    for (const auto& e : std::filesystem::directory_iterator(dir)) sizes[e.path().filename()] = e.file_size();
    return sizes;
  };
  const auto before = listing();
  std::ostringstream out, err;
  EXPECT_EQ(runSyncCommand({"status"}, dir, out, err), 0) << err.str();
  EXPECT_NE(out.str().find("queued: 3 record(s), oldest signin at 1000, newest pet_come at 1200\n"
                           "  naming no player (sent under whoever is logged in): 2 record(s)\n"
                           "  of player player-b (held until that player is logged in): 1 record(s)\n"),
            std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("syncdata.dead: 1 record(s)"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("next try:"), std::string::npos);
  EXPECT_EQ(listing(), before);
  // An unknown subcommand gives 2, a data directory that does not exist gives 1. The directory
  // passed as an argument does exist, so the 1 shows that --data-dir takes precedence over it.
  EXPECT_EQ(runSyncCommand({"show"}, dir, out, err), 2);
  EXPECT_EQ(runSyncCommand({"status", "--data-dir", (dir / "none").string()}, dir, out, err), 1);
  std::filesystem::remove_all(dir);
}

TEST(SyncCommand, HelpPrintsTheUsageOnStandardOutputAndSucceeds) {
  // Help wins even after the unknown word show, which alone gives 2, and needs no data directory.
  for (const auto& args : std::vector<std::vector<std::string>>{{"--help"}, {"status", "-h"}, {"show", "--help"}}) {
    SCOPED_TRACE(args.back());
    std::ostringstream out, err;
    EXPECT_EQ(runSyncCommand(args, "/nonexistent-data-dir", out, err), 0);
    EXPECT_EQ(out.str().rfind("usage: mirelux sync status", 0), 0u) << out.str();
    EXPECT_EQ(err.str(), "");
  }
}

}  // namespace
}  // namespace mirelux
