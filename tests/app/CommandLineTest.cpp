#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>

#include "cli/Options.h"
#include "support/TableCopy.h"

namespace mirelux {
namespace {

struct GameRun {
  int exitCode;
  std::string out;
};

// Runs the built game with the given arguments; standard error is folded into `out`.
GameRun runGame(const std::string& args, const std::string& environment = "") {
  const std::string cmd = environment + std::string(MIRELUX_BUILD_DIR) + "/src/mirelux " + args + " 2>&1";
  FILE* pipe = ::popen(cmd.c_str(), "r");
  GameRun r{-1, ""};
  if (!pipe) return r;
  std::array<char, 4096> buf;
  while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe)) r.out.append(buf.data(), n);
  int status = ::pclose(pipe);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(CommandLine, HelpListsEveryOption) {
  GameRun r = runGame("--help");
  EXPECT_EQ(r.exitCode, 0);
  for (const char* option : {"--data-dir", "--res", "--server", "--host", "--platform", "--scene", "--headless",
                             "--script", "--clock", "--seed", "--time-scale", "--help"})
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
}

TEST(CommandLine, BadOptionsPrintUsageAndExitTwo) {
  for (const char* args : {"--bogus", "--host cloud", "--platform ios", "--scene Shop", "--seed -1", "--seed x",
                           "--clock", "--time-scale 0", "--time-scale 1e300",
                           "--time-scale inf", "--time-scale nan", "--time-scale 0.0001", "--server http://x", "--script s.txt", "--clock 5"}) {
    GameRun r = runGame(args);
    EXPECT_EQ(r.exitCode, 2) << args;
    EXPECT_NE(r.out.find("Usage: mirelux"), std::string::npos) << args;
  }
  GameRun huge = runGame("--time-scale 1e300");
  EXPECT_NE(huge.out.find("--time-scale: 1e+300 is outside the range 0.001 to 100000"), std::string::npos) << huge.out;
}

TEST(CommandLine, WithNoDisplayTheWindowedGameSaysSoAndExitsTwo) {
  test::TableCopy copy;
  GameRun r = runGame("--res " + copy.root().string() + " --data-dir " + copy.root().string() + "/data",
                      "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ");
  EXPECT_EQ(r.exitCode, 2) << r.out;
  EXPECT_NE(r.out.find("no display: use --headless or set DISPLAY"), std::string::npos) << r.out;
}

TEST(CommandLine, EachBrokenTableStopsTheStartNamingTheFile) {
  for (const char* file : {"ThingsTable.json", "PetsTable.json", "FoodAttractionTable.json", "GiftsTable.json"}) {
    test::TableCopy copy;
    copy.write(file, "{ not json");
    GameRun r = runGame("--res " + copy.root().string() + " --headless --data-dir " + copy.root().string() + "/data");
    EXPECT_EQ(r.exitCode, 1) << file << ": " << r.out;
    EXPECT_NE(r.out.find(file), std::string::npos) << r.out;
  }
}

TEST(Options, ParsesValuesOverTheEnvironment) {
  Settings env;
  env.serverUrl = "http://env/";
  Options o = parseOptions({"--server", "http://127.0.0.1:9/", "--seed", "7", "--platform", "android", "--headless",
                            "--clock", "1000", "--scene", "MainScene"},
                           env);
  EXPECT_EQ(o.settings.serverUrl, "http://127.0.0.1:9/");
  EXPECT_EQ(o.seed, 7u);
  EXPECT_TRUE(o.android);
  EXPECT_EQ(o.clock, 1000);
  EXPECT_EQ(o.scene, "MainScene");
  EXPECT_EQ(parseOptions({}, env).settings.serverUrl, "http://env/");
  EXPECT_EQ(parseOptions({"save", "show", "--data-dir", "d"}, env).command, Options::Command::Save);
  const Options balance = parseOptions({"balance", "--players", "5"}, env);
  EXPECT_EQ(balance.command, Options::Command::Balance);
  EXPECT_EQ(balance.subcommandArgs, (std::vector<std::string>{"--players", "5"}));
  EXPECT_EQ(parseOptions({}, env).signinGold, DEFAULT_SIGNIN_GOLD) << "the desktop host's reward is the balanced one";
}

TEST(CommandLine, BalanceRunsAsASubcommand) {
  GameRun r = runGame("balance --players 2 --days 2 --profile casual --res " + std::string(MIRELUX_SOURCE_DIR));
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("Days to meet all 22 pets"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace mirelux
