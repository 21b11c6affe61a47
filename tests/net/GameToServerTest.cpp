// The game program and the local game server on loopback: events the player causes in a
// scripted run reach the server, in order, once each.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "net/LocalServer.h"

namespace mirelux {
namespace {

using nlohmann::json;

int runGame(const std::string& args, std::string& out) {
  const std::string cmd = std::string(MIRELUX_BUILD_DIR) + "/src/mirelux " + args + " 2>&1";
  FILE* pipe = ::popen(cmd.c_str(), "r");
  if (!pipe) return -1;
  std::array<char, 4096> buf;
  while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe)) out.append(buf.data(), n);
  const int status = ::pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The ssid the desktop host drew for this player and keeps in its file.
std::string playerOf(const std::filesystem::path& dataDir) {
  std::ifstream in(dataDir / "desktophost.json");
  const json doc = json::parse(in, nullptr, false);
  return doc.is_object() && doc.contains("ssid") ? doc["ssid"].get<std::string>() : std::string();
}

std::vector<std::string> storedNames(server::RecordStore& store, const std::string& ssid) {
  std::vector<std::string> names;
  for (const auto& r : store.list(ssid)) names.push_back(json::parse(r.content).at("name"));
  return names;
}

TEST(GameToServer, EventsOfAScriptedRunReachTheServerInOrderAndSurviveARestart) {
  test::LocalServer server;
  test::ScratchDir dir("game-to-server");
  const std::string common = "--headless --host desktop --res " + std::string(MIRELUX_BUILD_DIR) + " --data-dir " +
                             dir.path.string() + " --server " + server.baseUrl() + " --seed 3 ";

  // Logged out: the two sign-in events stay queued in the game.
  std::ofstream(dir / "first.txt") << "wait 3\nsignin 5\nsignin 7\nwait 10\n";
  std::string out;
  ASSERT_EQ(runGame(common + "--clock 1800000000 --script " + (dir / "first.txt").string(), out), 0) << out;
  const std::string ssid = playerOf(dir.path);
  ASSERT_EQ(ssid.rfind("p-", 0), 0u) << "an ssid of its own, not the shared default";
  EXPECT_TRUE(storedNames(server.store, ssid).empty());

  // The next start logs in: the queue from the side file drains one record per tick.
  // The frames run as fast as they can while the replies take real time: the long wait
  // leaves the uploads real time to finish.
  std::ofstream(dir / "second.txt") << "login on\nwait 3\nsignin 9\nwait 600\n";
  out.clear();
  ASSERT_EQ(runGame(common + "--clock 1800000100 --script " + (dir / "second.txt").string(), out), 0) << out;
  EXPECT_EQ(playerOf(dir.path), ssid) << "drawn once, kept across starts";
  // The script's minute passes in virtual time, faster than a loaded machine may answer on
  // loopback: what is still queued at the end goes out on a later start, never twice.
  std::ofstream(dir / "later.txt") << "wait 60\n";
  for (int start = 0; start < 5 && storedNames(server.store, ssid).size() < 3; ++start) {
    out.clear();
    ASSERT_EQ(runGame(common + "--clock " + std::to_string(1800000200 + 100 * start) + " --script " +
                          (dir / "later.txt").string(),
                      out),
              0)
        << out;
  }
  // A later start may add events of its own (the day's sign-in reward): the three come first.
  const auto records = server.store.list(ssid);
  ASSERT_GE(records.size(), 3u) << out;
  std::vector<std::int64_t> golds;
  std::set<std::string> distinct;
  for (const auto& r : records) {
    if (golds.size() < 3) golds.push_back(json::parse(r.content).at("after").at("gold"));
    distinct.insert(r.content);
  }
  EXPECT_EQ(golds, (std::vector<std::int64_t>{5, 12, 21})) << "oldest first";
  EXPECT_EQ(distinct.size(), records.size()) << "none twice";
}

// A device move with the game program: the player's state goes online from one data
// directory; a second one, holding only the player's login (the host's file), gets the
// state back at its first login.
TEST(GameToServer, ASecondDataDirectoryWithThePlayersLoginGetsTheStateBack) {
  test::LocalServer server;
  test::ScratchDir first("device-first"), second("device-second");
  const auto common = [](const test::LocalServer& s, const test::ScratchDir& d) {
    return "--headless --host desktop --res " + std::string(MIRELUX_BUILD_DIR) + " --data-dir " + d.path.string() +
           " --server " + s.baseUrl() + " --seed 3 ";
  };
  std::ofstream(first / "play.txt") << "login on\nwait 3\nsignin 9\nwait 600\n";
  std::string out;
  ASSERT_EQ(runGame(common(server, first) + "--clock 1800000000 --script " + (first / "play.txt").string(), out), 0)
      << out;
  const std::string ssid = playerOf(first.path);
  for (int start = 0; start < 5 && !server.store.state(ssid); ++start) {
    out.clear();
    std::ofstream(first / "later.txt") << "wait 60\n";
    ASSERT_EQ(runGame(common(server, first) + "--clock " + std::to_string(1800000700 + 100 * start) + " --script " +
                          (first / "later.txt").string(),
                      out),
              0)
        << out;
  }
  const auto online = server.store.state(ssid);
  ASSERT_TRUE(online) << out;

  std::filesystem::copy_file(first / "desktophost.json", second / "desktophost.json");
  std::ofstream(second / "come.txt") << "login on\nwait 600\n";
  out.clear();
  ASSERT_EQ(runGame(common(server, second) + "--clock 1800001500 --script " + (second / "come.txt").string(), out), 0)
      << out;
  EXPECT_NE(out.find("The state saved online was restored"), std::string::npos) << out;
  EXPECT_EQ(out.find("went apart"), std::string::npos) << out;
  EXPECT_TRUE(std::filesystem::exists(second / "UserFile.txt"));
  EXPECT_EQ(playerOf(second.path), ssid);
  EXPECT_GE(server.store.state(ssid)->changes, online->changes) << "the second device goes on from it";
}

}  // namespace
}  // namespace mirelux
