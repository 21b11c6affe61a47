/*
 * Checks how a resource name becomes a file on disk and how the root that holds the resources is
 * chosen. The fixture builds a temporary root with the game's directories and registers them in
 * order, after which the tests put files in it and see which one a name finds. The root tests do
 * without the fixture: one passes the program directory and environment values as plain arguments
 * and compares the whole list of candidates, the other makes several roots on disk and picks the
 * first that holds a given file.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "base/SearchPaths.h"

namespace mirelux {
namespace {

namespace fs = std::filesystem;

// A new fixture is built for each test, so files put by one test are not there for the next.
class SearchPathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("mirelux-paths-" + std::to_string(::getpid()));
    fs::remove_all(root);
    // The directories must exist before put is used, because opening an ofstream does not create
    // them.
    for (const auto& d : SearchPaths::gameDirs()) fs::create_directories(root / d);
    paths.setRoot(root);
    // The order of these calls is the order of the search.
    for (const auto& d : SearchPaths::gameDirs()) paths.add(d);
  }
  void TearDown() override { fs::remove_all(root); }
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before the next read.
  void put(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }

  fs::path root;
  SearchPaths paths;
};

// The order is compared as well as the names, since it decides which of two files with the same
// name is used: a file in res/Music/ hides one in res/MapView/.
TEST_F(SearchPathsTest, TheTwelveDirectoriesInOrder) {
  const std::vector<std::string> expected = {"res/",
                                             "res/Music/",
                                             "res/LoadingView/",
                                             "res/Warehouse/",
                                             "res/Shopping/",
                                             "res/Shopping/shoplist",
                                             "res/Shopping/buytip",
                                             "res/Shopping/BuySuccess",
                                             "res/OwnIsland/",
                                             "res/MainIsland/",
                                             "res/OwnIsland/Pets/",
                                             "res/MapView/"};
  EXPECT_EQ(SearchPaths::gameDirs(), expected);
}

// The files are added from the last directory towards the first: MapView is twelfth, OwnIsland
// ninth, Music second. Each new file must hide the one before it, so an answer found earlier may
// not outlive a put.
TEST_F(SearchPathsTest, ABareNameIsTakenFromTheEarliestDirectoryThatHasIt) {
  put("res/MapView/btn.png", "map");
  EXPECT_EQ(paths.read("btn.png"), "map");
  put("res/OwnIsland/btn.png", "own");
  EXPECT_EQ(paths.read("btn.png"), "own");
  put("res/Music/btn.png", "music");
  EXPECT_EQ(paths.read("btn.png"), "music");
  // Directories without a trailing slash work the same.
  put("res/Shopping/shoplist/cell.png", "cell");
  EXPECT_EQ(paths.read("cell.png"), "cell");
}

TEST_F(SearchPathsTest, MissingNamesAndPathsWithDirectories) {
  EXPECT_FALSE(paths.find("nothing.png"));
  // Joined to a search directory, an empty name would give the directory itself, which exists; it
  // must count as not found.
  EXPECT_FALSE(paths.find(""));
  put("res/MapView/map.csb", "{}");
  EXPECT_TRUE(paths.find("res/MapView/map.csb")) << "a path with a directory is taken from the root as is";
  // The file does lie at this path below res/, the first search directory, so only the directory
  // part in the name keeps it from being found.
  EXPECT_FALSE(paths.find("MapView/map.csb")) << "and is not searched for";
}

// The resource root of an installed or built game: beside the program first, then the
// XDG data directories in their order; relative XDG values and repeats are dropped.
TEST(ResourceRootCandidates, BesideTheProgramThenTheXdgDataDirectories) {
  // The three values of env are the XDG data home, the XDG data directory list split at colons,
  // and the home directory; nullptr means that the variable is not set.
  struct Case {
    const char* what;
    SearchPaths::Environment env;
    std::vector<fs::path> expected;
  };
  // Taken relative to the program directory: from /opt/game/bin they give /opt/game/share/mirelux
  // and /opt/game.
  const std::vector<std::string> beside = {"../share/mirelux", ".."};
  // In the last case /opt/game/share is listed twice and gives /opt/game/share/mirelux each time,
  // which is already the first candidate, so neither is added. The empty entries left by the
  // double colon in the case before it are dropped too.
  const Case cases[] = {
      {"XDG unset: ~/.local/share, then /usr/local/share and /usr/share",
       {nullptr, nullptr, "/home/ann"},
       {"/opt/game/share/mirelux", "/opt/game", "/home/ann/.local/share/mirelux", "/usr/local/share/mirelux",
        "/usr/share/mirelux"}},
      {"XDG set",
       {"/data/home", "/srv/a:/srv/b/", "/home/ann"},
       {"/opt/game/share/mirelux", "/opt/game", "/data/home/mirelux", "/srv/a/mirelux", "/srv/b/mirelux"}},
      {"relative XDG values are ignored",
       {"rel/home", "rel/dirs:/srv/a::", "/home/ann"},
       {"/opt/game/share/mirelux", "/opt/game", "/home/ann/.local/share/mirelux", "/srv/a/mirelux"}},
      {"no home, repeats once",
       {nullptr, "/opt/game/share:/opt/game/share", nullptr},
       {"/opt/game/share/mirelux", "/opt/game"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SearchPaths::rootCandidates("/opt/game/bin", beside, c.env), c.expected);
  }
  EXPECT_EQ(SearchPaths::rootCandidates("", beside, {nullptr, "/srv/a", nullptr}),
            std::vector<fs::path>{"/srv/a/mirelux"})
      << "an unknown program directory adds nothing of its own";
}

TEST(ResourceRootCandidates, TheFirstRootHoldingTheTablesIsTaken) {
  const fs::path base = fs::temp_directory_path() / ("mirelux-roots-" + std::to_string(::getpid()));
  fs::remove_all(base);
  const std::string marker = "res/SystemData/ThingsTable.json";
  auto install = [&](const char* root) {
    fs::create_directories((base / root / marker).parent_path());
    std::ofstream(base / root / marker) << "[]";
  };
  // A root counts only if it holds the file itself, so this one is passed over until install puts
  // the table in it; from then on it wins over late, which stands behind it in the list.
  fs::create_directories(base / "empty/res/SystemData");  // the folder without the table
  install("late");
  const std::vector<fs::path> candidates = {base / "missing", base / "empty", base / "late"};
  EXPECT_EQ(SearchPaths::firstRootHolding(candidates, marker), base / "late");
  install("empty");
  EXPECT_EQ(SearchPaths::firstRootHolding(candidates, marker), base / "empty");
  EXPECT_FALSE(SearchPaths::firstRootHolding({base / "missing"}, marker));
  fs::remove_all(base);
}

}  // namespace
}  // namespace mirelux
