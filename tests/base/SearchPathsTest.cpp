#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "base/SearchPaths.h"

namespace mirelux {
namespace {

namespace fs = std::filesystem;

class SearchPathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("mirelux-paths-" + std::to_string(::getpid()));
    fs::remove_all(root);
    for (const auto& d : SearchPaths::gameDirs()) fs::create_directories(root / d);
    paths.setRoot(root);
    for (const auto& d : SearchPaths::gameDirs()) paths.add(d);
  }
  void TearDown() override { fs::remove_all(root); }
  void put(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }

  fs::path root;
  SearchPaths paths;
};

TEST_F(SearchPathsTest, TheTwelveDirectoriesInOrder) {
  const std::vector<std::string> expected = {
      "res/",           "res/Music/",            "res/LoadingView/",     "res/Warehouse/",
      "res/Shopping/",  "res/Shopping/shoplist", "res/Shopping/buytip",  "res/Shopping/BuySuccess",
      "res/OwnIsland/", "res/MainIsland/",       "res/OwnIsland/Pets/",  "res/MapView/"};
  EXPECT_EQ(SearchPaths::gameDirs(), expected);
}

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
  EXPECT_FALSE(paths.find(""));
  put("res/MapView/map.csb", "{}");
  EXPECT_TRUE(paths.find("res/MapView/map.csb")) << "a path with a directory is taken from the root as is";
  EXPECT_FALSE(paths.find("MapView/map.csb")) << "and is not searched for";
}

}  // namespace
}  // namespace mirelux
