// The built resource tree against everything that names a file or a node in it: every
// layout loads with its pictures, sheets and frames; every file a table names is found;
// every file name a screen, dialog or host panel writes in its code is found; every node
// a screen looks up by name is in a layout that screen uses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "app/layer/FeedingLayer.h"
#include "app/layer/PetInfoLayer.h"
#include "core/ConfigTables.h"
#include "engine/Animation.h"
#include "engine/LayoutLoader.h"
#include "engine/PlatformError.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"
#include "screens/ScreenTestSupport.h"

namespace mirelux::test {
namespace {

namespace fs = std::filesystem;

const fs::path BUILD = MIRELUX_BUILD_DIR;
const fs::path SOURCE = MIRELUX_SOURCE_DIR;

class ResourceCheck : public ::testing::Test {
 protected:
  void SetUp() override { useGameResources(resources); }

  // Empty when found, else what is wrong.
  std::string missing(const std::string& name, const std::string& who) const {
    try {
      resources.find(name, who);
      return "";
    } catch (const PlatformError& e) {
      return e.what();
    }
  }
  Resources resources;
};

std::string readFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The code of a file without its comments (a name in a comment is no lookup).
std::string codeOf(const fs::path& p) {
  static const std::regex comments(R"(//[^\n]*|/\*[\s\S]*?\*/)");
  return std::regex_replace(readFile(p), comments, "");
}

std::set<std::string> matches(const std::string& code, const std::regex& re) {
  std::set<std::string> out;
  for (std::sregex_iterator it(code.begin(), code.end(), re), end; it != end; ++it) out.insert((*it)[1]);
  return out;
}

const std::regex FILE_LITERAL(R"re("([A-Za-z0-9_\-]+\.(?:png|plist|wav|csb))")re");
const std::regex LAYOUT_LITERAL(R"re("([A-Za-z0-9_\-]+\.csb)")re");
const std::regex NODE_LOOKUP(R"re((?:require<\w+>|findAs<\w+>|\bfind|\bchild)\("([^"]+)"\))re");
const std::regex GAME_INCLUDE(R"re(#include "(app/(?:scenes|layer)/\w+\.h)")re");

// The game's screen and dialog sources, by stem (header and source read together).
std::map<std::string, std::string> screenSources() {
  std::map<std::string, std::string> code;
  for (const char* dir : {"src/app/scenes", "src/app/layer"})
    for (const auto& e : fs::directory_iterator(SOURCE / dir))
      if (e.path().extension() == ".h" || e.path().extension() == ".cpp")
        code[(fs::path(dir) / e.path().stem()).string()] += codeOf(e.path()) + "\n";
  return code;
}

TEST_F(ResourceCheck, EveryBuiltLayoutLoadsWithAllItsPicturesSheetsAndFrames) {
  int layouts = 0;
  for (const auto& e : fs::recursive_directory_iterator(BUILD / "res")) {
    if (e.path().extension() != ".csb") continue;
    ++layouts;
    const std::string name = e.path().filename().string();
    SCOPED_TRACE(name);
    // Found under its own name, and not shadowed by a file of that name earlier in the paths.
    EXPECT_EQ(fs::weakly_canonical(resources.find(name, "check")), fs::weakly_canonical(e.path()));
    try {
      LayoutLoader::load(resources, name);
    } catch (const PlatformError& err) {
      ADD_FAILURE() << err.what();
    }
  }
  EXPECT_GE(layouts, 4) << "the built tree holds the game's layouts";
}

TEST_F(ResourceCheck, EveryFileATableNamesIsBuiltAndEveryPetSheetHasItsFrames) {
  const ConfigTables t = ConfigTables::load(BUILD);
  for (const auto& [id, thing] : t.ThingsTable)
    for (const auto* f : {&thing.thingsName, &thing.thingsIcon, &thing.thingsDesc, &thing.thingsTip})
      EXPECT_EQ(missing(*f, "ThingsTable " + std::to_string(id)), "");
  for (const auto& [id, gift] : t.GiftsTable)
    for (const auto* f : {&gift.giftName, &gift.giftIcon, &gift.giftDesc, &gift.giftTip})
      EXPECT_EQ(missing(*f, "GiftsTable " + std::to_string(id)), "");
  for (const auto& [id, pet] : t.PetsTable) {
    const std::string who = "PetsTable " + std::to_string(id);
    for (const auto* f : {&pet.petDesc, &pet.Plist, &pet.Png, &pet.petImage, &pet.petText})
      EXPECT_EQ(missing(*f, who), "");
    try {
      resources.addSpriteSheet(pet.Plist);
      Animation::fromPattern(resources, pet.framesName, 1, static_cast<int>(pet.petFrames), 0.6);
    } catch (const PlatformError& e) {
      ADD_FAILURE() << who << ": " << e.what();
    }
  }
}

TEST_F(ResourceCheck, EveryFileNameInTheScreensAndTheHostPanelsIsBuilt) {
  std::vector<fs::path> files;
  for (const char* dir : {"src/app/scenes", "src/app/layer", "src/host"})
    for (const auto& e : fs::directory_iterator(SOURCE / dir))
      if (e.path().extension() == ".h" || e.path().extension() == ".cpp") files.push_back(e.path());
  int names = 0;
  for (const auto& f : files)
    for (const auto& name : matches(codeOf(f), FILE_LITERAL)) {
      ++names;
      EXPECT_EQ(missing(name, f.filename().string()), "");
    }
  EXPECT_GT(names, 20);
}

// The own island's dialogs load from the built tree and show every food's and every
// pet's pictures in the nodes the island fills.
TEST_F(ResourceCheck, TheOwnIslandsDialogsShowEveryFoodAndEveryPet) {
  const ConfigTables t = ConfigTables::load(BUILD);
  try {
    FeedingLayer feeding(resources);
    for (const auto& [id, thing] : t.ThingsTable) {
      feeding.root().require<Sprite>("food_icon").setTexture(thing.thingsIcon);
      feeding.root().require<Sprite>("des_icon").setTexture(thing.thingsName);
    }
    PetInfoLayer info(resources);
    for (const auto& [id, pet] : t.PetsTable) {
      info.root().require<Sprite>("sp_img").setTexture(pet.petImage);
      info.root().require<Sprite>("sp_text").setTexture(pet.petText);
    }
  } catch (const PlatformError& e) {
    ADD_FAILURE() << e.what();
  }
}

// A screen's lookups by name go to the layouts its own files name, or those of the
// dialog and guide layers it includes.
TEST_F(ResourceCheck, EveryNodeAScreenLooksUpIsInALayoutItUses) {
  const auto sources = screenSources();
  std::map<std::string, std::shared_ptr<Node>> loaded;
  auto layout = [&](const std::string& file) -> Node* {
    auto& slot = loaded[file];
    if (!slot) slot = LayoutLoader::load(resources, file);
    return slot.get();
  };
  int lookups = 0;
  for (const auto& [stem, code] : sources) {
    const auto nodes = matches(code, NODE_LOOKUP);
    if (nodes.empty()) continue;
    std::set<std::string> layouts = matches(code, LAYOUT_LITERAL);
    for (const auto& inc : matches(code, GAME_INCLUDE)) {
      const std::string incStem = fs::path(inc).parent_path().string() + "/" + fs::path(inc).stem().string();
      auto it = sources.find("src/" + incStem);
      if (it != sources.end())
        for (const auto& l : matches(it->second, LAYOUT_LITERAL)) layouts.insert(l);
    }
    ASSERT_FALSE(layouts.empty()) << stem << " looks up nodes but names no layout";
    for (const auto& n : nodes) {
      ++lookups;
      bool found = false;
      for (const auto& l : layouts) found = found || layout(l)->find(n) != nullptr;
      EXPECT_TRUE(found) << stem << " looks up \"" << n << "\", which none of its layouts holds";
    }
  }
  EXPECT_GT(lookups, 15);
}

// Building every registered screen looks up each of its nodes and loads each picture,
// sheet and frame it starts with, on both systems.
TEST(ResourceCheckScreens, EveryScreenClassIsBuiltFromTheBuiltTreeOnBothSystems) {
  for (bool android : {false, true}) {
    SCOPED_TRACE(android ? "android" : "desktop");
    auto o = freshOptions({}, android ? "android" : "desktop");
    o.android = android;
    GameRun run(o);
    run.script("wait 3");
    for (const auto& name : run.screenClasses().names()) {
      if (name == "LoadingView") continue;  // built at the start of this run (it opens the state)
      SCOPED_TRACE(name);
      try {
        run.screenClasses().create(name);
      } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
      }
    }
    EXPECT_TRUE(run.errors.empty()) << run.errors.front();
  }
}

}  // namespace
}  // namespace mirelux::test
