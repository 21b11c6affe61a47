/*
 * Runs the built game as a separate process and judges it by its exit code and printed output; the
 * Options test calls parseOptions directly instead. Command lines go through a shell, so arguments
 * are split and quoted by its rules. The codes expected are 0 for success, 1 for a table that
 * cannot be read, and 2 for a refused command line, a missing display or missing resources. Tests
 * that start a game with a data folder place it in a scratch folder or a table copy of their own.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>

#include "cli/Options.h"
#include "support/TableCopy.h"

namespace mirelux {
namespace {

// An exitCode of -1 means that the command could not be started or did not end by a normal exit.
struct GameRun {
  int exitCode;
  std::string out;
};

// Runs a shell command line; standard error is folded into `out`.
GameRun runCommand(const std::string& command) {
  // The redirection comes last and covers only the final command of the line, so callers pass a
  // single command or wrap several in sh -c.
  const std::string cmd = command + " 2>&1";
  FILE* pipe = ::popen(cmd.c_str(), "r");
  GameRun r{-1, ""};
  if (!pipe) return r;
  std::array<char, 4096> buf;
  while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe)) r.out.append(buf.data(), n);
  // The output has been read to its end by now, so the child cannot be stuck on a full pipe while
  // pclose waits for it.
  int status = ::pclose(pipe);
  // pclose gives a wait status, not the exit code itself, so the code has to be taken out of it.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Runs the built game with the given arguments, after the given environment assignments.
GameRun runGame(const std::string& args, const std::string& environment = "") {
  // The environment text is joined directly to the program's path, so it must end with a space.
  return runCommand(environment + std::string(MIRELUX_BUILD_DIR) + "/src/mirelux " + args);
}

TEST(CommandLine, HelpListsEveryOption) {
  GameRun r = runGame("--help");
  EXPECT_EQ(r.exitCode, 0);
  for (const char* option : {"--data-dir", "--res", "--server", "--host", "--platform", "--scene", "--headless",
                             "--script", "--clock", "--seed", "--time-scale", "--show-fps", "--help"})
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
}

TEST(CommandLine, BadOptionsPrintUsageAndExitTwo) {
  // The last three have well-formed values but come without --headless; other tests here give the
  // same options along with it and get past this refusal.
  for (const char* args : {"--bogus", "--host cloud", "--platform ios", "--scene Shop", "--seed -1", "--seed x",
                           "--clock", "--time-scale 0", "--time-scale 1e300", "--time-scale inf", "--time-scale nan",
                           "--time-scale 0.0001", "--server http://x", "--script s.txt", "--clock 5"}) {
    GameRun r = runGame(args);
    EXPECT_EQ(r.exitCode, 2) << args;
    EXPECT_NE(r.out.find("Usage: mirelux"), std::string::npos) << args;
  }
  GameRun huge = runGame("--time-scale 1e300");
  // The value is parsed before its range is checked, hence 1e300 comes back as 1e+300.
  EXPECT_NE(huge.out.find("--time-scale: 1e+300 is outside the range 0.001 to 100000"), std::string::npos) << huge.out;
}

TEST(CommandLine, WithNoDisplayTheWindowedGameSaysSoAndExitsTwo) {
  // The tables are good and the display variables are removed from the environment, so the missing
  // display is the only reason to stop, even on a machine with a desktop.
  test::TableCopy copy;
  GameRun r = runGame("--res " + copy.root().string() + " --data-dir " + copy.root().string() + "/data",
                      "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ");
  EXPECT_EQ(r.exitCode, 2) << r.out;
  EXPECT_NE(r.out.find("no display: use --headless or set DISPLAY"), std::string::npos) << r.out;
}

TEST(CommandLine, EachBrokenTableStopsTheStartNamingTheFile) {
  for (const char* file : {"ThingsTable.json", "PetsTable.json", "FoodAttractionTable.json", "GiftsTable.json"}) {
    // A fresh copy for each round leaves one broken table at a time, so the file named must be the
    // one at fault.
    test::TableCopy copy;
    copy.write(file, "{ not json");
    GameRun r = runGame("--res " + copy.root().string() + " --headless --data-dir " + copy.root().string() + "/data");
    EXPECT_EQ(r.exitCode, 1) << file << ": " << r.out;
    EXPECT_NE(r.out.find(file), std::string::npos) << r.out;
  }
}

// A scratch folder inside the build tree (so that a program can be hard-linked into it).
struct Scratch {
  explicit Scratch(const std::string& name)
      : path(std::filesystem::path(MIRELUX_BUILD_DIR) / "test-output" / "command-line" / name) {
    // A run that was killed never reached the destructor, so leftovers are cleared before the
    // folder is made.
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~Scratch() { std::filesystem::remove_all(path); }
  std::filesystem::path path;
};

// Lets a path with spaces reach the game as one argument; the path itself must hold no single
// quote.
std::string quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

// Nothing the run would create exists when a check of the command line fails.
TEST(CommandLine, AMissingScriptOrResourceTreeIsReportedBeforeAnythingIsCreated) {
  Scratch dir("checked-first");
  const auto data = dir.path / "data";
  struct Case {
    std::string args;
    std::string named;
  };
  // In turn: a script that does not exist, a folder given as the script, and an existing folder
  // without the tables.
  const Case cases[] = {
      {"--headless --script " + quoted(dir.path / "missing.script"), "missing.script\" is not a file"},
      {"--headless --script " + quoted(dir.path), "\" is not a file"},
      {"--headless --res " + quoted(dir.path), "holds no res/SystemData/ThingsTable.json"},
  };
  for (const auto& c : cases) {
    GameRun r = runGame(c.args + " --data-dir " + quoted(data));
    EXPECT_EQ(r.exitCode, 2) << c.args << ": " << r.out;
    EXPECT_NE(r.out.find(c.named), std::string::npos) << r.out;
    EXPECT_FALSE(std::filesystem::exists(data)) << c.args;
  }
}

// The program in a bin/ of its own finds the resources in the share/mirelux beside it,
// from any current directory; with none there, in the XDG data directories; with none
// anywhere it says where it looked.
TEST(CommandLine, ResourcesAreFoundBesideTheProgramThenInTheXdgDataDirectories) {
  namespace fs = std::filesystem;
  Scratch dir("installed");
  fs::create_directories(dir.path / "usr/bin");
  fs::create_directories(dir.path / "usr/share/mirelux");
  fs::create_directories(dir.path / "elsewhere");
  const fs::path program = dir.path / "usr/bin/mirelux";
  std::error_code ec;
  // With the error code given, a link that the file system refuses does not throw, and the program
  // is copied instead.
  fs::create_hard_link(fs::path(MIRELUX_BUILD_DIR) / "src/mirelux", program, ec);
  if (ec) fs::copy_file(fs::path(MIRELUX_BUILD_DIR) / "src/mirelux", program);
  const fs::path builtRes = fs::path(MIRELUX_BUILD_DIR) / "res";
  // Starts from a folder without resources, so the current directory cannot help. exec replaces
  // the shell, making the exit code the game's own. The paths stand unquoted inside the single
  // quotes and so must hold no spaces.
  auto run = [&](const std::string& env) {
    return runCommand(env + " sh -c 'cd " + (dir.path / "elsewhere").string() + " && exec " + program.string() +
                      " --headless --host none --data-dir " + (dir.path / "data").string() + "'");
  };
  // Both variables name folders that do not exist, so resources installed on the test machine
  // cannot be found by accident.
  const std::string noXdg =
      "env XDG_DATA_HOME=" + (dir.path / "home").string() + " XDG_DATA_DIRS=" + (dir.path / "nowhere").string();

  GameRun none = run(noXdg);
  EXPECT_EQ(none.exitCode, 2) << none.out;
  for (const auto& looked : {dir.path / "usr/share/mirelux", dir.path / "home/mirelux", dir.path / "nowhere/mirelux"})
    EXPECT_NE(none.out.find(looked.string()), std::string::npos) << none.out;
  EXPECT_NE(none.out.find("--res DIR"), std::string::npos) << none.out;
  EXPECT_FALSE(fs::exists(dir.path / "data"));

  fs::create_directories(dir.path / "xdg/mirelux");
  fs::create_directory_symlink(builtRes, dir.path / "xdg/mirelux/res");
  // The folder with the resources comes second in the colon-separated list, so the search must go
  // on past the first.
  GameRun fromXdg = run("env XDG_DATA_HOME=" + (dir.path / "home").string() +
                        " XDG_DATA_DIRS=" + (dir.path / "nowhere").string() + ":" + (dir.path / "xdg").string());
  EXPECT_EQ(fromXdg.exitCode, 0) << fromXdg.out;

  fs::create_directory_symlink(builtRes, dir.path / "usr/share/mirelux/res");
  // The XDG folder filled above is not named in this environment, so only the resources beside the
  // program can make this run succeed.
  GameRun installed = run(noXdg);
  EXPECT_EQ(installed.exitCode, 0) << installed.out;
  EXPECT_NE(installed.out.find("GoldCount=0"), std::string::npos) << "the game state line: " << installed.out;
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
  // Without --server the address from the environment stays in force.
  EXPECT_EQ(parseOptions({}, env).settings.serverUrl, "http://env/");
  EXPECT_EQ(parseOptions({"save", "show", "--data-dir", "d"}, env).command, Options::Command::Save);
  const Options balance = parseOptions({"balance", "--players", "5"}, env);
  EXPECT_EQ(balance.command, Options::Command::Balance);
  // The words after balance are handed on as they are, for the subcommand to parse.
  EXPECT_EQ(balance.subcommandArgs, (std::vector<std::string>{"--players", "5"}));
  EXPECT_EQ(parseOptions({}, env).signinGold, DEFAULT_SIGNIN_GOLD) << "the desktop host's reward is the balanced one";
}

// Covers the way from the program's own command line to the report, which the in-process balance
// tests bypass; 2 players over 2 days keep it quick.
TEST(CommandLine, BalanceRunsAsASubcommand) {
  GameRun r = runGame("balance --players 2 --days 2 --profile casual --res " + std::string(MIRELUX_SOURCE_DIR));
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("Days to meet all 22 pets"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace mirelux
