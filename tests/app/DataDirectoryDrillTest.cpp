// Drills of the built game on real data directories: damaged side files of any size or
// depth, a second game on the same directory, a changed state secret, temporary files
// left by a killed game.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>

#include "base/Console.h"
#include "cli/DataDirectoryLock.h"
#include "core/FileStorage.h"
#include "core/GameStateJson.h"
#include "core/Services.h"
#include "core/StateFileHook.h"

namespace mirelux {
namespace {

using nlohmann::json;

// What one run of the game leaves behind: its exit code and whatever it printed on either stream.
struct GameRun {
  // -1 when the pipe could not be opened or the command did not end by a normal exit, so an
  // expected code such as 0 or 3 cannot match by accident.
  int exitCode;
  std::string out;
};

// The built game, headless with the desktop host, on `dir`; standard error folded into out.
GameRun runGame(const std::filesystem::path& dir, const std::string& env = "", const std::string& args = "") {
  // The shell reads env as assignments that hold for this one command, as in
  // "MIRELUX_STATE_SECRET=oth3r". A non-empty args replaces the whole headless option set: "save
  // verify" gives "mirelux save verify --data-dir <dir> 2>&1". Nothing is quoted, which lets args
  // carry several words but means dir must hold no blanks.
  const std::string cmd = env + " " + std::string(MIRELUX_BUILD_DIR) + "/src/mirelux " +
                          (args.empty() ? "--headless --host desktop --res " + std::string(MIRELUX_BUILD_DIR) : args) +
                          " --data-dir " + dir.string() + " 2>&1";
  FILE* pipe = ::popen(cmd.c_str(), "r");
  GameRun r{-1, ""};
  if (!pipe) return r;
  // Reading to the end before pclose keeps the game from blocking on a full pipe. The append goes
  // by length, so zero bytes in the output are kept.
  std::array<char, 4096> buf;
  while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe)) r.out.append(buf.data(), n);
  const int status = ::pclose(pipe);
  // pclose returns a wait status, which has to be unpacked before it can be compared with an exit
  // code.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Gives each test a real directory of its own, which the test process and the game it starts both
// work on.
class DataDirectoryDrill : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep test programs that run side by side out of each
    // other's directories.
    dir = std::filesystem::temp_directory_path() / ("mirelux-drill-" + std::to_string(::getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fresh();
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  void fresh() {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }
  // A snapshot by name and content, so comparing two of them with == shows a file added, removed
  // or changed. Each listed file must be readable, because the result of read is dereferenced
  // unchecked.
  std::map<std::string, std::string> files() const {
    std::map<std::string, std::string> out;
    FileStorage storage(dir);
    for (const auto& name : storage.list()) out[name] = *storage.read(name);
    return out;
  }
  // Writes a real state file holding the given gold, made with the given secret. A failed ASSERT
  // leaves only this helper, though it still marks the test as failed.
  void save(int gold, const std::string& secret) {
    FileStorage storage(dir);
    CapturingConsole quiet;
    StateFile file = openGameStateFile(storage, settings.stateKey, secret, quiet);
    GameState gm;
    gm.GoldCount = gold;
    ASSERT_EQ(file.save(gameStateToJson(gm), 1), std::nullopt);
  }

  std::filesystem::path dir;
  Settings settings;  // the build defaults
};

// The fixed seed gives the same bytes for the same size on each call, so a failing case can be
// repeated. Only the low eight bits of each number are kept.
std::string junk(std::size_t size) {
  std::mt19937 random(7);
  std::string out(size, '\0');
  for (auto& c : out) c = static_cast<char>(random());
  return out;
}

// Every reader of a side file keeps within its limits: a damaged file does not stop the
// game, is named in a message, and its bytes are kept aside as they were.
TEST_F(DataDirectoryDrill, DamagedFilesOfAnySizeOrDepthAreKeptAsideAndNamed) {
  // Brackets that are opened and never closed: a parser that recurses would go one call deeper for
  // each of the 100,000 and could run out of stack.
  const std::string deep = std::string(100'000, '[');
  const std::string secret = settings.stateSecret;
  struct Case {
    const char* file;
    std::string bytes;
  };
  // The nesting comes bare at the root and again behind a key, so that it is also met as a value
  // inside an object. The two framed UserFile.txt cases use the build's own secret, which puts the
  // nesting inside a frame instead of in place of one. The junk cases are 20 << 20 = 20,971,520
  // bytes each.
  const Case cases[] = {
      {"syncdata.txt", deep},
      {"syncdata.txt", "{\"sync1\":{\"name\":" + deep + "}}"},
      {"syncdata.journal", deep},
      {"syncdata.journal", "{\"journal\":1,\"size\":-1,\"sum\":\"\"}\n{\"add\":" + deep + "}\n"},
      {"desktophost.json", deep},
      {"desktophost.json", "{\"loggedIn\":" + deep + "}"},
      {"musicdata.txt", deep},
      {"musicdata.txt", "{\"music\":" + deep + "}"},
      {"firstlogindata.txt", "{\"flag\":" + deep + "}"},
      {"preferences.json", deep},
      {"UserFile.txt", StateFile::frame(deep, secret)},
      {"UserFile.txt", StateFile::frame("{\"data\":" + deep + "}", secret)},
      {"syncdata.txt", junk(20 << 20)},
      {"syncdata.journal", junk(20 << 20)},
      {"desktophost.json", junk(20 << 20)},
      {"musicdata.txt", junk(20 << 20)},
      {"firstlogindata.txt", junk(20 << 20)},
      {"preferences.json", junk(20 << 20)},
      {"UserFile.txt", junk(20 << 20)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ", " + std::to_string(c.bytes.size()) + " bytes");
    // Starting empty matters: a file kept aside by an earlier case must not count for this one.
    fresh();
    write(c.file, c.bytes);
    const GameRun run = runGame(dir);
    EXPECT_EQ(run.exitCode, 0) << run.out.substr(0, 2000);
    EXPECT_NE(run.out.find(c.file), std::string::npos) << run.out.substr(0, 2000);
    // One match is enough. The name must begin with the file's name and ".damaged-", whatever
    // follows, and the content must equal all the bytes written, so a shortened copy fails.
    bool kept = false;
    for (const auto& [name, bytes] : files())
      kept |= name.rfind(std::string(c.file) + ".damaged-", 0) == 0 && bytes == c.bytes;
    EXPECT_TRUE(kept) << "the damaged bytes are kept aside unchanged";
  }
}

TEST_F(DataDirectoryDrill, ASecondGameOnTheSameDirectoryStopsBeforeItReadsOrWrites) {
  {
    // The lock lives as long as this block. While it does, this test process plays the first game
    // and the one started below is the second.
    std::string why;
    auto lock = DataDirectoryLock::take(dir, why);
    ASSERT_TRUE(lock) << why;
    // Taken after the lock, so that whatever taking it leaves in the directory is part of the
    // comparison.
    const auto before = files();
    const GameRun second = runGame(dir);
    EXPECT_EQ(second.exitCode, 3) << second.out;
    // The pid in the message is this test's own, since it holds the lock.
    EXPECT_NE(second.out.find("another Mirelux (pid " + std::to_string(::getpid()) + ") is using " + dir.string()),
              std::string::npos)
        << second.out;
    EXPECT_EQ(files(), before) << "the second game wrote nothing";
    // Reading the save needs no lock.
    const GameRun verify = runGame(dir, "", "save verify");
    EXPECT_EQ(verify.exitCode, 1) << verify.out;  // no save yet
    EXPECT_NE(verify.out.find("missing"), std::string::npos) << verify.out;
  }
  // The lock went with the block above, so the same directory can now be played.
  const GameRun after = runGame(dir);
  EXPECT_EQ(after.exitCode, 0) << after.out;
}

TEST_F(DataDirectoryDrill, AChangedSecretStopsTheGameAndLosesNothing) {
  // The second save leaves the first as a backup, so the comparison below covers both the state
  // file and its backup.
  save(41, "oth3r");
  save(42, "oth3r");
  const auto before = files();
  const GameRun run = runGame(dir);
  EXPECT_EQ(run.exitCode, 2) << run.out;
  EXPECT_NE(run.out.find("the state secret does not match this save"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("set MIRELUX_STATE_SECRET to the one that wrote it"), std::string::npos) << run.out;
  auto now = files();
  // The refused run may leave its lock file behind, which is no part of the save. Erasing a name
  // that is not in the map does nothing.
  now.erase(DataDirectoryLock::FILE_NAME);
  EXPECT_EQ(now, before) << "every file stays where it was";
  EXPECT_EQ(runGame(dir, "", "save verify").exitCode, 2);

  const GameRun right = runGame(dir, "MIRELUX_STATE_SECRET=oth3r");
  EXPECT_EQ(right.exitCode, 0) << right.out;
  const GameRun shown = runGame(dir, "MIRELUX_STATE_SECRET=oth3r", "save show");
  // Standard error is folded into the output, so messages may stand before the JSON; parsing
  // starts at the first brace. 42 is the gold of the later save.
  EXPECT_EQ(json::parse(shown.out.substr(shown.out.find('{'))).at("GoldCount"), 42) << shown.out;
}

TEST_F(DataDirectoryDrill, TemporaryFilesOfAGameThatNoLongerRunsAreRemovedAtStart) {
  const pid_t child = ::fork();
  // _exit skips the exit handlers and stream flushing that the child took over from the test
  // program.
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);  // a process id that no longer runs
  // The name ends in the id of the process that wrote the file, which is how a leftover can be
  // told from a file still in use. The child has been reaped by now, so its id belongs to no
  // process unless the system hands it out again.
  const std::string stale = ".UserFile.txt.tmp-" + std::to_string(child);
  write(stale, "half a save");
  const std::string alive = ".UserFile.txt.tmp-1";  // init runs
  write(alive, "someone else's");
  const GameRun run = runGame(dir);
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_FALSE(std::filesystem::exists(dir / stale));
  EXPECT_NE(run.out.find(stale), std::string::npos) << run.out;
  // Process 1 is alive, so its file must stay although it has the same kind of name as the one
  // removed.
  EXPECT_TRUE(std::filesystem::exists(dir / alive));
}

}  // namespace
}  // namespace mirelux
