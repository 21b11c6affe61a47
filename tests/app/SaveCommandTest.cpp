/*
 * Runs the save command inside the test process on real files in a temporary directory. State
 * files are written through the same opening function that takes the key and secret, then cut
 * short or left alone, and the command is judged by its exit code and by what it puts on each of
 * its two streams. Several tests also check that looking at a save neither changes it nor prints
 * the secret.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "base/Console.h"
#include "cli/SaveCommand.h"
#include "core/FileStorage.h"
#include "core/GameStateJson.h"
#include "core/StateFileHook.h"

namespace mirelux {
namespace {

using nlohmann::json;

class SaveCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("mirelux-save-cmd-" + std::to_string(::getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // The default secret must equal the one in the build settings; otherwise the "valid" case below
  // would end like the "other secret" one.
  void save(const GameState& gm, const std::string& secret = "lux55") {
    FileStorage storage(dir);
    CapturingConsole quiet;
    StateFile file = openGameStateFile(storage, settings.stateKey, secret, quiet);
    ASSERT_EQ(file.save(gameStateToJson(gm), 1), std::nullopt);
  }
  // Clears both streams first, so they hold the output of the latest run only. The arguments start
  // after the word "save", and dir is the directory used when no --data-dir is given.
  int run(std::vector<std::string> args) {
    out.str("");
    err.str("");
    return runSaveCommand(args, settings, dir, out, err);
  }

  std::filesystem::path dir;
  Settings settings;  // the build defaults, as the game uses them without overrides
  std::ostringstream out, err;
};

TEST_F(SaveCommandTest, ShowPrintsTheDecodedStateAsIndentedJson) {
  GameState gm;
  gm.GoldCount = 321;
  gm.FoodData = {{2, 5}};
  save(gm);
  ASSERT_EQ(run({"show"}), 0) << err.str();
  const json shown = json::parse(out.str());
  EXPECT_EQ(shown["GoldCount"], 321);
  EXPECT_EQ(shown["FoodData"][0]["foodNum"], 5);
  EXPECT_NE(out.str().find("\n  \"FoodData\""), std::string::npos);  // indented
  EXPECT_EQ(out.str().find(settings.stateSecret), std::string::npos);
}

TEST_F(SaveCommandTest, VerifyTellsGoodFromBadWithTheReason) {
  struct Case {
    const char* name;
    // Runs after the directory has been emptied, and captures gm by reference, so it saves the
    // gold set before the table.
    std::function<void()> prepare;
    int exitCode;
    const char* says;
  };
  GameState gm;
  gm.GoldCount = 9;
  // The exit code parts the causes: 0 for a good save, 1 for one that is missing or damaged, 2 for
  // one made with another secret.
  const Case cases[] = {
      {"missing", [] {}, 1, "missing"},
      {"valid", [&] { save(gm); }, 0, "valid"},
      {"other secret", [&] { save(gm, "other"); }, 2, "another state secret"},
      {"truncated",
       [&] {
         save(gm);
         std::filesystem::resize_file(dir / "UserFile.txt", 20);
       },
       1, "truncated"},
  };
  for (const auto& c : cases) {
    // Without this the save and backup of one case would still be there for the next.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    c.prepare();
    EXPECT_EQ(run({"verify", "--data-dir", dir.string()}), c.exitCode) << c.name;
    // Both streams are searched together, so the test does not fix which one carries the verdict.
    EXPECT_NE((out.str() + err.str()).find(c.says), std::string::npos) << c.name << ": " << out.str() << err.str();
    EXPECT_EQ((out.str() + err.str()).find(settings.stateSecret), std::string::npos) << c.name;
  }
}

TEST_F(SaveCommandTest, ShowFallsBackToTheBackupLikeTheGameAndChangesNothing) {
  GameState gm;
  gm.GoldCount = 1;
  save(gm);
  gm.GoldCount = 2;
  save(gm);
  // The newer state, gold 2, is cut to 30 bytes, which leaves the backup with gold 1 as the only
  // whole one.
  std::filesystem::resize_file(dir / "UserFile.txt", 30);
  ASSERT_EQ(run({"show"}), 0) << err.str();
  EXPECT_EQ(json::parse(out.str())["GoldCount"], 1);
  EXPECT_NE(err.str().find("backup"), std::string::npos);
  EXPECT_EQ(std::filesystem::file_size(dir / "UserFile.txt"), 30u);  // nothing moved or written
  // On the same directory show succeeds through the backup while verify fails, because a good
  // backup does not make up for a damaged state file.
  EXPECT_EQ(run({"verify"}), 1);
}

TEST_F(SaveCommandTest, UsageErrorsExitTwo) {
  // In turn: no command, an unknown command, an option without its value, and an unknown option.
  for (const auto& args : std::vector<std::vector<std::string>>{{}, {"list"}, {"show", "--data-dir"}, {"show", "-x"}})
    EXPECT_EQ(run(args), 2);
  // A directory that does not exist is no usage error, so it ends with 1 instead of 2.
  EXPECT_EQ(run({"show", "--data-dir", (dir / "nowhere").string()}), 1);
  EXPECT_NE(err.str().find("no such data directory"), std::string::npos);
}

TEST_F(SaveCommandTest, HelpPrintsTheUsageOnStandardOutputAndSucceeds) {
  // Help wins over whatever else is given, even a directory that is not there.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"--help"}, {"-h"}, {"show", "--help"}, {"verify", "--data-dir", (dir / "nowhere").string(), "-h"}}) {
    SCOPED_TRACE(args.front());
    EXPECT_EQ(run(args), 0);
    // rfind from position 0 matches only at the very start, so nothing may be printed before the
    // usage.
    EXPECT_EQ(out.str().rfind("usage: mirelux save show|verify", 0), 0u) << out.str();
    EXPECT_NE(out.str().find("verify   say whether"), std::string::npos);
    EXPECT_EQ(err.str(), "");
  }
}

}  // namespace
}  // namespace mirelux
