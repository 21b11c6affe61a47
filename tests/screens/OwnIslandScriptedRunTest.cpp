// The real game program run headless on a script through the own island.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "screens/ScreenTestSupport.h"

namespace mirelux::test {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Logged in, the main island's swipe leads to the own island; its book button opens the
// host's pet book over it, and a swipe to the right leads back to the main island.
TEST(OwnIslandScriptedRun, SwipeInOpenTheBookAndSwipeBack) {
  const fs::path out = fs::path(MIRELUX_BUILD_DIR) / "test-output" / "screens" / currentTestName();
  fs::remove_all(out);
  fs::create_directories(out / "data");
  std::ofstream(out / "data" / "firstlogindata.txt") << R"({"firstLogin": 1})";
  std::ofstream(out / "run.script")
      << "wait 3\nlogin on\nswipe 500 300 300 300\nwait 1.2\ntap btn_book\n"
         "tap host_pet_1\n"  // a cell of the book: it shows over the island
         "tap host_btn_close\nswipe 200 300 400 300\nwait 1.2\ntap btn_Zone\n";  // the zone is the main island's
  // Through a stream: GCC 12 warns falsely (-Warray-bounds) on sums of strings here.
  std::ostringstream command;
  command << "'" << MIRELUX_BUILD_DIR << "/src/mirelux' --headless --script '" << (out / "run.script").string()
          << "' --clock 1700000000 --seed 1 --data-dir '" << (out / "data").string() << "' --res '" << MIRELUX_BUILD_DIR
          << "' > '" << (out / "stdout.txt").string() << "' 2> '" << (out / "stderr.txt").string() << "'";
  const std::string cmd = command.str();
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << slurp(out / "stderr.txt");
  const std::string said = slurp(out / "stdout.txt");
  EXPECT_NE(said.find("OwnIsland>>>>>pet book closed"), std::string::npos) << said;
}

}  // namespace
}  // namespace mirelux::test
