// A kill or a power cut at every step of a save and of the event log's writes: after
// each, the state file reads as valid and no event the game treated as stored is gone.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/DurableReplace.h"
#include "core/FileStorage.h"
#include "core/StateFileHook.h"
#include "core/SyncLogFile.h"
#include "support/EventLogOnDisk.h"
#include "support/PowerCutFileSystem.h"

namespace mirelux {
namespace {

using nlohmann::json;
using test::PowerCutFileSystem;

const std::filesystem::path DIR = "/data";
constexpr const char* SECRET = "lux55";

// Every disk a cut can leave: the kill, and the power cut with each prefix of the
// changes of names the file system may have kept.
std::vector<PowerCutFileSystem> disksAfter(const PowerCutFileSystem& fs) {
  std::vector<PowerCutFileSystem> out{fs.afterKill()};
  for (std::size_t k = 0; k <= fs.unflushedNameChanges(); ++k) out.push_back(fs.afterPowerCut(k));
  return out;
}

bool hasTemporaryFiles(FileSystem& fs) {
  for (const auto& name : fs.list(DIR))
    if (temporaryOwner(name)) return true;
  return false;
}

std::optional<std::int64_t> goldIn(StateFile& file, const std::string& name) {
  auto got = file.read(name);
  if (!std::holds_alternative<json>(got)) return std::nullopt;
  return std::get<json>(got)["GoldCount"].get<std::int64_t>();
}

class StateFileOnPowerCutDisk {
 public:
  explicit StateFileOnPowerCutDisk(PowerCutFileSystem& fs)
      : storage_(DIR, fs), file_(openGameStateFile(storage_, "m1rx", SECRET, console_)) {}
  StateFile& file() { return file_; }
  FileStorage& storage() { return storage_; }

 private:
  CapturingConsole console_;
  FileStorage storage_;
  StateFile file_;
};

// Saves gold 1 to `saves` in turn on a fresh disk; the last one may be cut.
PowerCutFileSystem diskWithSaves(int saves, std::optional<std::size_t> cutLast, bool* lastSaved = nullptr) {
  PowerCutFileSystem fs;
  StateFileOnPowerCutDisk disk(fs);
  for (int gold = 1; gold <= saves; ++gold) {
    if (gold == saves && cutLast) fs.cutAfter(fs.steps() + *cutLast);
    const bool saved = !disk.file().save(json{{"GoldCount", gold}}, gold).has_value();
    if (gold == saves && lastSaved) *lastSaved = saved;
  }
  return fs;
}

TEST(PowerCut, AtEveryStepOfASaveTheMainFileIsThereAndValid) {
  for (int saves : {1, 2, 3}) {
    SCOPED_TRACE("save number " + std::to_string(saves));
    PowerCutFileSystem whole = diskWithSaves(saves - 1, std::nullopt);
    const std::size_t before = whole.steps();
    whole = diskWithSaves(saves, std::nullopt);
    const std::size_t stepsOfSave = whole.steps() - before;
    ASSERT_GT(stepsOfSave, 50u);  // every byte is a cut point

    for (std::size_t cut = 0; cut <= stepsOfSave; ++cut) {
      bool saved = false;
      const PowerCutFileSystem cutDisk = diskWithSaves(saves, cut, &saved);
      for (PowerCutFileSystem back : disksAfter(cutDisk)) {
        StateFileOnPowerCutDisk disk(back);
        const auto main = goldIn(disk.file(), "UserFile.txt");
        if (saves == 1 && !saved) {
          // The first save ever: no file yet, or the whole new one.
          EXPECT_TRUE(!back.isFile(DIR / "UserFile.txt") || main == 1) << "cut " << cut;
        } else {
          ASSERT_TRUE(main) << "cut " << cut << ": the main file is missing or damaged";
          EXPECT_TRUE(*main == saves || (!saved && *main == saves - 1)) << "cut " << cut << " gold " << *main;
        }
        if (saved) {
          EXPECT_EQ(main, saves) << "cut " << cut << ": a save that reported success is gone";
        }
        if (saves >= 2) {
          const auto backup = goldIn(disk.file(), "UserFile.txt.bak");
          if (saves >= 3 || main == saves) {
            EXPECT_TRUE(backup) << "cut " << cut;
          }
          if (backup) {
            EXPECT_TRUE(*backup == *main - 1 || *backup == *main) << "cut " << cut;
          }
        }
        disk.storage().sweepTemporaryFiles();
        EXPECT_FALSE(hasTemporaryFiles(back)) << "cut " << cut;
      }
    }
  }
}

// --------------------------------------------------------------- the event log

EventRecord record(int id) {
  EventRecord r;
  r.fields = json{{"name", "food_empty"}, {"type", 5}, {"synctime", id}};
  return r;
}

std::vector<int> idsOf(const std::deque<EventRecord>& log) {
  std::vector<int> ids;
  for (const auto& r : log) ids.push_back(r.fields.at("synctime").get<int>());
  return ids;
}

// The event log through appends, an accepted post, a move to the background and more
// appends. `stored` receives the log as it stood after the last change that reached the
// disk whole.
struct LogRun {
  std::vector<int> stored;
  std::vector<int> accepted;  // taken by the server: they may come back or not
};

LogRun runLog(PowerCutFileSystem& fs, std::optional<std::size_t> cutAfter) {
  FileStorage storage(DIR, fs);
  test::EventLogOnDisk disk(storage);
  SyncLogFile& file = disk.file();
  std::deque<EventRecord> log = file.load();
  if (cutAfter) fs.cutAfter(fs.steps() + *cutAfter);
  LogRun run;
  auto settle = [&] {
    if (!file.behind()) run.stored = idsOf(log);
  };
  for (int id = 1; id <= 9; ++id) {
    log.push_back(record(id));
    file.appended(log);
    settle();
    if (id == 3) {
      run.accepted.push_back(idsOf(log).front());
      log.pop_front();  // the server took the first one
      file.removedFirst(log);
      settle();
    }
    if (id == 5) {
      file.writeWhole(log);  // to the background
      settle();
    }
  }
  return run;
}

std::vector<int> logAfterRestart(PowerCutFileSystem& fs) {
  FileStorage storage(DIR, fs);
  test::EventLogOnDisk disk(storage);
  return idsOf(disk.file().load());
}

TEST(PowerCut, AtEveryStepOfTheEventLogsWritesNoStoredEventIsLost) {
  PowerCutFileSystem whole;
  const LogRun full = runLog(whole, std::nullopt);
  ASSERT_EQ(full.stored, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9}));
  const std::size_t steps = whole.steps();
  for (std::size_t cut = 0; cut <= steps; ++cut) {
    PowerCutFileSystem fs;
    const LogRun run = runLog(fs, cut);
    std::vector<int> required;
    for (int id : run.stored)
      if (std::find(run.accepted.begin(), run.accepted.end(), id) == run.accepted.end()) required.push_back(id);
    for (PowerCutFileSystem back : disksAfter(fs)) {
      const std::vector<int> found = logAfterRestart(back);
      // Every stored record is there, in order; nothing is there that was never logged.
      EXPECT_TRUE(std::includes(found.begin(), found.end(), required.begin(), required.end()))
          << "cut " << cut << ": " << testing::PrintToString(found) << " lacks part of "
          << testing::PrintToString(required);
      EXPECT_TRUE(std::is_sorted(found.begin(), found.end())) << "cut " << cut;
      EXPECT_TRUE(std::adjacent_find(found.begin(), found.end()) == found.end()) << "cut " << cut;
      for (int id : found) EXPECT_LE(id, 9) << "cut " << cut;
    }
  }
}

}  // namespace
}  // namespace mirelux
