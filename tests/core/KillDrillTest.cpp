// Kills at random moments while a game saves its state and logs events on a real
// directory: after every kill the main state file is there and valid, every event and
// save the game had finished is on disk, and no temporary file stays behind the sweep.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "core/DurableReplace.h"
#include "core/FileStorage.h"
#include "core/GameStateJson.h"
#include "core/StateFileHook.h"
#include "core/SyncLogFile.h"
#include "support/EventLogOnDisk.h"

namespace mirelux {
namespace {

using nlohmann::json;

constexpr const char* KEY = "m1rx";
constexpr const char* SECRET = "lux55";

struct Opened {
  std::optional<std::int64_t> gold;  // nothing: no usable main file
  std::vector<int> events;
};

// What a restart finds in `dir`: the gold of the main file itself (not of the backup) and
// the event log.
Opened openDirectory(const std::filesystem::path& dir) {
  FileStorage storage(dir);
  test::EventLogOnDisk log(storage);
  Opened out;
  StateFile file = openGameStateFile(storage, KEY, SECRET, log.world().console);
  auto main = file.read(file.fileName(), gameStateProblem);
  if (auto* values = std::get_if<json>(&main)) out.gold = gameStateFromJson(*values).GoldCount;
  for (const auto& r : log.file().load()) out.events.push_back(r.fields.at("synctime").get<int>());
  return out;
}

// The child: goes on from what is on disk, saving gold n and logging event n, and
// reports each n once both are done. Runs until it is killed.
[[noreturn]] void playUntilKilled(const std::filesystem::path& dir, int reportFd) {
  FileStorage storage(dir);
  storage.sweepTemporaryFiles();
  test::EventLogOnDisk disk(storage);
  StateFile file = openGameStateFile(storage, KEY, SECRET, disk.world().console);
  auto loaded = file.load(1, gameStateProblem);
  GameState gm = loaded.values ? gameStateFromJson(*loaded.values) : GameState{};
  SyncLogFile& logFile = disk.file();
  std::deque<EventRecord> log = logFile.load();
  for (int n = static_cast<int>(gm.GoldCount) + 1;; ++n) {
    gm.GoldCount = n;
    gm.Sync.push_back({RECORD_FOOD_BEGAN, n, n, n + 60, 1, 0, 0, 0, 0});
    if (file.save(gameStateToJson(gm), n)) ::_exit(2);
    EventRecord r;
    r.fields = json{{"name", "food_empty"}, {"type", 5}, {"synctime", n}};
    log.push_back(std::move(r));
    logFile.appended(log);
    if (logFile.behind()) ::_exit(3);
    if (n % 40 == 0) logFile.writeWhole(log);  // to the background now and then
    if (::write(reportFd, &n, sizeof n) != sizeof n) ::_exit(4);
  }
}

TEST(KillDrill, RandomKillsLeaveTheMainFileValidAndEveryFinishedSaveAndEvent) {
  const auto dir = std::filesystem::temp_directory_path() / ("mirelux-kill-drill-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::mt19937 random(20261224);
  std::vector<int> reported;  // every n the game said it had finished, in order
  std::int64_t highest = 0;   // the highest gold any main file held so far
  // 100 kills in the test run; MIRELUX_KILL_DRILL=1000 for a longer drill.
  const char* wanted = std::getenv("MIRELUX_KILL_DRILL");
  const int KILLS = wanted ? std::max(1, std::atoi(wanted)) : 100;
  for (int kill = 0; kill < KILLS; ++kill) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      playUntilKilled(dir, fds[1]);
    }
    ::close(fds[1]);
    // Half the kills fall while the game starts (it rewrites the log it read), half
    // while it plays (saves and appends).
    if (kill % 2 == 0) {
      int first = 0;
      if (::read(fds[0], &first, sizeof first) == sizeof first) reported.push_back(first);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the game stopped by itself (exit " << WEXITSTATUS(status) << ")";
    int n = 0;
    while (::read(fds[0], &n, sizeof n) == sizeof n) reported.push_back(n);
    ::close(fds[0]);

    const Opened found = openDirectory(dir);
    const int finished = reported.empty() ? 0 : reported.back();
    if (finished > 0 || highest > 0 || found.gold) {
      ASSERT_TRUE(found.gold) << "kill " << kill << ": the main file is missing or damaged";
      ASSERT_GE(*found.gold, std::max<std::int64_t>(finished, highest))
          << "kill " << kill << ": a finished save is gone";
      ASSERT_LE(*found.gold, std::max<std::int64_t>(finished, highest) + 1) << "kill " << kill;
      highest = *found.gold;
    }
    // Every event the game finished is there, in order, once; and nothing newer than the
    // last save.
    ASSERT_TRUE(std::includes(found.events.begin(), found.events.end(), reported.begin(), reported.end()))
        << "kill " << kill << ": a stored event is gone";
    ASSERT_TRUE(std::is_sorted(found.events.begin(), found.events.end())) << "kill " << kill;
    ASSERT_TRUE(std::adjacent_find(found.events.begin(), found.events.end()) == found.events.end()) << "kill " << kill;
    if (!found.events.empty()) {
      ASSERT_LE(found.events.back(), highest) << "kill " << kill;
    }
  }
  FileStorage storage(dir);
  storage.sweepTemporaryFiles();
  for (const auto& name : storage.list()) EXPECT_FALSE(temporaryOwner(name)) << name << " stayed behind";
  EXPECT_GT(reported.size(), std::size_t(KILLS / 4)) << "the drill killed too early to test much";
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace mirelux
