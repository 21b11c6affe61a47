// The generated art as the engine reads it: every sheet a pet or a screen plays loads
// through the engine's sheet reader, holds the frames the game asks for by its name
// patterns, and matches the still picture it takes over from.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/SearchPaths.h"
#include "engine/Resources.h"

namespace mirelux {
namespace {

// Fills a printf pattern read at run time: "cat_walking0%d.png" with 3 gives "cat_walking03.png".
// The pattern must take exactly one int. The 16 spare bytes cover the longest plain int and the
// terminator, and snprintf cuts a longer result short instead of writing past the buffer.
std::string numbered(const std::string& pattern, int i) {
  std::vector<char> buf(pattern.size() + 16);
  std::snprintf(buf.data(), buf.size(), pattern.c_str(), i);
  return buf.data();
}

class ArtCatalogue : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path built = std::filesystem::path(MIRELUX_BUILD_DIR) / "res" / ".art-manifest.json";
    // A skip in SetUp keeps the test body from running, so a build without the art reports skipped
    // tests, not failures.
    if (!std::filesystem::exists(built)) GTEST_SKIP() << "the art is not generated (MIRELUX_ART is off)";
    r.searchPaths().setRoot(MIRELUX_BUILD_DIR);
    for (const auto& d : SearchPaths::gameDirs()) r.searchPaths().add(d);
  }
  Resources r;  // the game's search paths on the built tree
};

// One Resources serves the whole loop, so the sheets of earlier pets stay loaded while later ones
// are checked.
TEST_F(ArtCatalogue, EveryPetSheetHoldsItsFramesAtTheStillsSize) {
  std::ifstream in(std::string(MIRELUX_SOURCE_DIR) + "/res/SystemData/PetsTable.json");
  ASSERT_TRUE(in) << "the shipped pets table";
  const auto pets = nlohmann::json::parse(in).at("PetsTable");
  // The fixed count keeps a shortened table from passing merely because the loop has fewer pets to
  // visit.
  ASSERT_EQ(pets.size(), 22u);
  for (const auto& pet : pets) {
    const std::string plist = pet.at("Plist");
    SCOPED_TRACE(plist);
    ASSERT_NO_THROW(r.addSpriteSheet(plist));
    const auto still = r.picture(pet.at("petDesc").get<std::string>());
    const int frames = pet.at("petFrames");
    for (int i = 1; i <= frames; ++i) {
      const auto f = r.frame(numbered(pet.at("framesName"), i));
      // Fatal, because the lines below dereference f.
      ASSERT_TRUE(f) << numbered(pet.at("framesName"), i);
      // Frames are looked up by name alone, so this shows that the name leads to this pet's own
      // sheet and not to one loaded before it.
      EXPECT_EQ(f->sheet, plist);
      EXPECT_EQ(f->picture->name, pet.at("Png").get<std::string>());
      EXPECT_EQ(f->rect.width, still->width);
      EXPECT_EQ(f->rect.height, still->height);
    }
    // Frames count from 1, so a pet with petFrames 4 must have frames 1 to 4 and no 5. A frame
    // beyond the count would be art that the table never plays.
    EXPECT_FALSE(r.frame(numbered(pet.at("framesName"), frames + 1))) << "no frame beyond petFrames";
    for (const char* field : {"petImage", "petText"}) EXPECT_NO_THROW(r.picture(pet.at(field).get<std::string>()));
  }
}

TEST_F(ArtCatalogue, TheScreensSheetsHoldTheFramesTheyPlay) {
  struct Case {
    const char* plist;
    const char* pattern;
    int first, last;
    double w, h;
  };
  // Sizes are those of a single frame, not of the whole sheet. The frame names need not follow the
  // sheet's name: mew2.plist holds mew1_1.png to mew1_5.png.
  const Case cases[] = {
      {"LoadingCat.plist", "cat_walking0%d.png", 1, 6, 200, 150},
      {"water.plist", "water%d.png", 1, 7, 750, 260},
      {"mew.plist", "mew%d.png", 1, 5, 120, 90},
      {"mew2.plist", "mew1_%d.png", 1, 5, 120, 90},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plist);
    ASSERT_NO_THROW(r.addSpriteSheet(c.plist));
    for (int i = c.first; i <= c.last; ++i) {
      const auto f = r.requireFrame(numbered(c.pattern, i), c.plist);
      EXPECT_EQ(f->rect.width, c.w);
      EXPECT_EQ(f->rect.height, c.h);
    }
    EXPECT_FALSE(r.frame(numbered(c.pattern, c.last + 1)));
  }
}

TEST_F(ArtCatalogue, ThePicturesTheScreensNameByThemselvesAreFound) {
  // names the screens use directly (not through a table or a layout)
  const char* names[] = {"gray_bg.png",
                         "musicOn.png",
                         "musicOff.png",
                         "soundOn.png",
                         "soundOff.png",
                         "community1_normal.png",
                         "background1.png",
                         "CatBox_normal.png",
                         "CatBox_high.png",
                         "CatBox_catfood.png",
                         "CatBox_dogfood.png",
                         "CatBox_empty.png",
                         "warehouse-nothing.png",
                         "warehouse-nogift.png",
                         "btn.wav",
                         "ocean.wav",
                         "miao.wav"};
  // The list mixes pictures and sounds, so names are only looked up on the search paths, not
  // loaded as pictures.
  for (const char* n : names) EXPECT_TRUE(r.searchPaths().find(n)) << n;
  const auto dim = r.picture("gray_bg.png");
  // The picture counts at twice its size here, so 375 by 667 is the smallest that passes: 2 * 375
  // = 750 and 2 * 667 = 1334.
  EXPECT_GE(2 * dim->width, 750);
  EXPECT_GE(2 * dim->height, 1334);
}

}  // namespace
}  // namespace mirelux
