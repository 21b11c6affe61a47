// The game program and the local game server on loopback: events the player causes in a
// scripted run reach the server, in order, once each.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>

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

std::vector<std::string> storedNames(server::SyncStore& store) {
  std::vector<std::string> names;
  for (const auto& r : store.list("0000")) names.push_back(json::parse(r.content).at("name"));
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
  EXPECT_TRUE(storedNames(server.store).empty());

  // The next start logs in: the queue from the side file drains one record per tick.
  std::ofstream(dir / "second.txt") << "login on\nwait 3\nsignin 9\nwait 60\n";
  out.clear();
  ASSERT_EQ(runGame(common + "--clock 1800000100 --script " + (dir / "second.txt").string(), out), 0) << out;
  const auto names = storedNames(server.store);
  ASSERT_EQ(names.size(), 3u) << out;
  std::vector<std::int64_t> golds;
  for (const auto& r : server.store.list("0000")) golds.push_back(json::parse(r.content).at("after").at("gold"));
  EXPECT_EQ(golds, (std::vector<std::int64_t>{5, 12, 21})) << "oldest first, none twice";
}

}  // namespace
}  // namespace mirelux
