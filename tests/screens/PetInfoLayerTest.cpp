#include <gtest/gtest.h>

#include "app/layer/PetInfoLayer.h"
#include "core/Registry.h"
#include "core/ScreenGeometry.h"
#include "engine/Button.h"
#include "engine/Sprite.h"
#include "screens/OwnIslandTestSupport.h"
#include "screens/ScreenshotCompare.h"

namespace mirelux::test {
namespace {

using Call = Audio::Call;

// An own island that shows these pets at places 1 to 5, out of the settlement's reach
// (so that the shown state is the one the test hands it).
OwnIsland* islandShowing(GameRun& run, const std::vector<std::int64_t>& pets) {
  OwnIsland* island = toOwnIsland(run);
  if (!island) return nullptr;
  run.registry().myGM.clear("OwnIsland");
  island->refreshUI(snapshotOf(pets, 1));
  run.audio().clearRecord();
  return island;
}

std::string pictureOf(PetInfoLayer& panel, const char* node) {
  return panel.root().require<Sprite>(node).pictureName();
}

TEST(PetInfoLayer, EachPlaceShowsItsOwnPetsPicturesAndReturnCloses) {
  GameRun run(freshOptions(returning()));
  const std::vector<std::int64_t> pets{4, 9, 13, 18, 22};
  auto* island = islandShowing(run, pets);
  ASSERT_NE(island, nullptr);
  for (int p = 1; p <= 5; ++p) {
    SCOPED_TRACE(p);
    const auto& pet = run.registry().tables.PetsTable.at(pets[static_cast<size_t>(p - 1)]);
    run.script("tap btn_pos" + std::to_string(p));
    ASSERT_EQ(island->petInfoLayers().size(), 1u);
    PetInfoLayer& panel = *island->petInfoLayers().front();
    EXPECT_EQ(pictureOf(panel, "sp_img"), pet.petImage);
    EXPECT_EQ(pictureOf(panel, "sp_text"), pet.petText);
    EXPECT_NE(run.visible("sp_img"), nullptr);
    run.script("tap btn_return");
    EXPECT_TRUE(island->petInfoLayers().empty());
    EXPECT_EQ(run.visible("sp_img"), nullptr) << "the panel is gone";
  }
  EXPECT_EQ(run.sounds(Call::PlayEffect), 0u) << "places and return are silent";
  EXPECT_EQ(run.running(), island);
}

// The panel's middle sits at x = W / 2, y = 585 + |1170 - H| / 2 in the island layout's
// points, for a screen W x H design points.
TEST(PetInfoLayer, PanelSitsWhereTheScreensHeightPutsIt) {
  struct Case {
    Size frame;
    double y;
  };
  for (Case c : {Case{{750, 1334}, 667}, Case{{750, 1170}, 585}, Case{{750, 1000}, 670}, Case{{375, 750}, 750}}) {
    SCOPED_TRACE(testing::Message() << c.frame.width << "x" << c.frame.height);
    auto o = freshOptions(returning());
    o.frame = c.frame;
    GameRun run(o);
    auto* island = islandShowing(run, {0, 0, 0, 0, 6});
    ASSERT_NE(island, nullptr);
    run.script("tap btn_pos5");
    ASSERT_EQ(island->petInfoLayers().size(), 1u);
    PetInfoLayer& panel = *island->petInfoLayers().front();
    const Size screen = run.director().visibleSize();
    const PanelPlace at = petInfoPlace(screen.width, screen.height);
    EXPECT_NEAR(at.y, c.y, 1e-6);
    EXPECT_EQ(panel.position(), (Vec2{at.x, at.y}));
    EXPECT_EQ(panel.anchor(), (Vec2{0.5, 0.5}));
    EXPECT_EQ(panel.contentSize(), (Size{480, 660}));
  }
}

TEST(PetInfoLayer, APlaceThatWasEmptyAtTheLastRefreshOpensNothing) {
  GameRun run(freshOptions(returning()));
  toMainIsland(run);
  const std::int64_t now = run.clock.now();
  // Place 2's pet has come this very second, but the island was built a second before.
  run.registry().GM.fate->place(2) = {freeOf(now - 10, now + 1), stayOf(now + 1, now + 900, 11)};
  run.screens().switchTo(OwnIsland::CLASS_NAME);
  run.director().frame(0);
  auto* island = run.screen<OwnIsland>();
  ASSERT_NE(island, nullptr);
  run.registry().myGM.clear("OwnIsland");
  run.script("wait 1.1");
  ASSERT_EQ(island->shownState()->place(2).petId, 0);
  run.script("tap btn_pos2\ntap btn_pos1\ntap btn_pos3");
  EXPECT_TRUE(island->petInfoLayers().empty());
  EXPECT_TRUE(run.errors.empty());
}

// No backdrop and nothing disabled: the box still answers, and a place outside the panel
// opens a second panel on top; each return closes its own panel. A panel shows the pet
// of the refresh it was opened at, even after that pet has left.
TEST(PetInfoLayer, PanelsDisableNothingStackAndOutliveTheirPet) {
  GameRun run(freshOptions(returning()));
  auto* island = islandShowing(run, {2, 0, 0, 0, 20});
  ASSERT_NE(island, nullptr);
  run.script("tap btn_pos5");  // in the middle of the screen, under where the panel comes
  ASSERT_EQ(island->petInfoLayers().size(), 1u);
  EXPECT_TRUE(run.node<Button>("btn_catbox").isEnabled());
  island->refreshUI(snapshotOf({2, 0, 0, 0, 0}, 1));  // pet 20 leaves
  EXPECT_FALSE(placeSprite(run, 5).isVisible());
  EXPECT_EQ(pictureOf(*island->petInfoLayers().front(), "sp_img"), "petinfo_20.png") << "still open";

  run.script("tap 110 900");  // place 1, left of the panel's edge at x 135
  ASSERT_EQ(island->petInfoLayers().size(), 2u);
  auto first = island->petInfoLayers()[0];
  auto second = island->petInfoLayers()[1];
  EXPECT_EQ(pictureOf(*second, "sp_img"), "petinfo_2.png");
  EXPECT_GT(second->localZOrder(), first->localZOrder()) << "the newer panel lies on top";
  run.script("tap btn_return");
  ASSERT_EQ(island->petInfoLayers().size(), 1u);
  EXPECT_EQ(island->petInfoLayers()[0], first) << "the top panel's return closed the top panel";
  run.script("tap btn_return");
  EXPECT_TRUE(island->petInfoLayers().empty());
  EXPECT_EQ(run.sounds(Call::PlayEffect), 0u);
}

TEST(PetInfoLayer, ThePanelTakesTheTouchesOnItButNotTheSwipeAroundIt) {
  GameRun run(freshOptions(returning()));
  auto* island = islandShowing(run, {0, 0, 0, 0, 14});
  ASSERT_NE(island, nullptr);
  run.script("tap btn_pos5\ntap 375 660");  // the cat box lies under the panel
  EXPECT_EQ(island->feedingLayer(), nullptr);
  EXPECT_EQ(run.running(), island) << "no food: the box would have opened the shop";
  EXPECT_EQ(island->petInfoLayers().size(), 1u);

  const auto shot = std::filesystem::path(MIRELUX_BUILD_DIR) / "test-output" / "screens" / "petinfo.png";
  run.script("screenshot " + shot.string());
  EXPECT_EQ(compareWithReference(shot, "own-petinfo.png"), "");

  run.script("swipe 200 600 400 600");  // begins on the panel
  EXPECT_EQ(run.running(), island);
  run.script("swipe 20 200 120 200");  // beside it
  EXPECT_NE(run.running(), island) << "the island around the panel still answers the swipe";
}

// ---------------------------------------------------------------- the pet book

// Host functions that keep what the pet book is handed.
struct BookHost {
  std::vector<std::string> lists;
  int closes = 0;
  HostFunctions functions() {
    HostFunctions f;
    f.openPetBooks = [this](const std::string& list, HostFunctions::DoneCallback cb) {
      lists.push_back(list);
      if (cb) cb();
      ++closes;
    };
    return f;
  }
};

TEST(PetBook, BookButtonHandsEveryPetWithWhatThePlayerHasMetToTheHost) {
  for (bool sound : {true, false}) {
    SCOPED_TRACE(sound ? "sound on" : "sound off");
    BookHost book;
    auto s = returning();
    s.sound = sound;
    auto o = freshOptions(s);
    o.host = book.functions();
    GameRun run(o);
    auto* island = toOwnIsland(run);
    ASSERT_NE(island, nullptr);
    run.audio().clearRecord();
    run.script("tap btn_book");
    ASSERT_EQ(book.lists.size(), 1u);
    EXPECT_EQ(run.sounds(Call::PlayEffect, "btn.wav"), sound ? 1u : 0u);
    EXPECT_EQ(run.running(), island) << "the island stays";
    const auto fresh = nlohmann::json::parse(book.lists[0]);
    ASSERT_TRUE(fresh.is_array());
    EXPECT_EQ(fresh.size(), run.registry().tables.PetsTable.size());
    for (const auto& pet : fresh) {
      EXPECT_EQ(pet["petState"], 0) << pet.dump();
      const auto& row = run.registry().tables.PetsTable.at(pet["petId"].get<std::int64_t>());
      EXPECT_EQ(pet["petImage"], row.petImage) << "every field of the row goes with it";
    }

    // A pet that came once is met in every later book, also after it has left.
    const std::int64_t now = run.clock.now();
    run.registry().GM.fate->place(3) = {stayOf(now - 5, now + 2, 8), freeOf(now + 2, now + 3600)};
    run.script("wait 6\ntap btn_book");
    ASSERT_EQ(book.lists.size(), 2u);
    EXPECT_FALSE(placeSprite(run, 3).isVisible()) << "it has left again";
    for (const auto& pet : nlohmann::json::parse(book.lists[1]))
      EXPECT_EQ(pet["petState"], pet["petId"] == 8 ? 2 : 0) << pet.dump();
    EXPECT_GE(run.console.lines.size(), 1u);
    EXPECT_EQ(std::count(run.console.lines.begin(), run.console.lines.end(), "OwnIsland>>>>>pet book closed"), 2);
  }
}

TEST(PetBook, ADesktopRunOpensTheHostsBookAndAHostWithoutOneDoesNothing) {
  {
    GameRun run(freshOptions(returning()));
    auto* island = toOwnIsland(run);
    ASSERT_NE(island, nullptr);
    run.script("tap btn_book");
    EXPECT_EQ(run.panels().openScreens(), std::vector<std::string>{"host_petbook"});
    run.script("tap host_btn_close");
    EXPECT_EQ(run.running(), island);
  }
  auto o = freshOptions(returning(), "nohost");
  o.host = HostFunctions{};
  GameRun run(o);
  auto* island = toOwnIsland(run);
  ASSERT_NE(island, nullptr);
  run.script("tap btn_book");
  EXPECT_EQ(run.running(), island);
  EXPECT_TRUE(run.errors.empty());
}

}  // namespace
}  // namespace mirelux::test
