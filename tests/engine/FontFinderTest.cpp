/*
 * Checks which typefaces are found on the machine and how a line of mixed scripts is drawn from
 * them. The lookups run against the fonts really installed, so both the game's family and the CJK
 * fallback must be present. A list of family names in order of preference gives a list of faces in
 * that same order.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "backends/sdl/FontFinder.h"
#include "backends/sdl/SdlFonts.h"
#include "backends/sdl/SdlLibraries.h"
#include "engine/PlatformError.h"

namespace mirelux::test {
namespace {

TEST(FontFinder, TheGamesTypefaceComesFirstWithTheCjkFallbackBehindIt) {
  auto faces = FontFinder::gameFaces();
  ASSERT_GE(faces.size(), 2u);
  EXPECT_EQ(faces[0].family, FontFinder::FAMILY);
  EXPECT_NE(faces[0].file.find("Comfortaa-Bold"), std::string::npos) << faces[0].file;
  EXPECT_EQ(faces[1].family, "WenQuanYi Micro Hei");
}

TEST(FontFinder, AFamilyFontconfigOnlyOffersASubstituteForIsNotFound) {
  EXPECT_TRUE(FontFinder::match("No Such Family Mirelux", "bold").file.empty());
  // A name without a face is dropped from the result as long as another one is found.
  auto faces = FontFinder::find({"No Such Family Mirelux", FontFinder::FAMILY});
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_EQ(faces[0].family, FontFinder::FAMILY);
}

TEST(FontFinder, WhenNoFamilyIsInstalledTheMessageNamesEveryOneLookedFor) {
  try {
    FontFinder::find({"No Such Family A", "No Such Family B"});
    FAIL() << "no error";
  } catch (const PlatformError& e) {
    std::string m = e.what();
    EXPECT_NE(m.find("\"No Such Family A\", \"No Such Family B\""), std::string::npos) << m;
    EXPECT_NE(m.find("fonts-comfortaa"), std::string::npos) << m;
  }
}

TEST(FontFinder, EachCharacterIsDrawnInTheFirstFaceThatHasIt) {
  SdlLibraries libs(false);
  SdlFonts fonts;
  // Comfortaa has no CJK glyphs: the fallback draws them, in one line with the Latin ones.
  SDL_Surface* mixed = fonts.renderLine("Mi 再按", 40);
  ASSERT_NE(mixed, nullptr);
  EXPECT_NEAR(fonts.measure("Mi 再按", 40).width, mixed->w, 1);
  // Two CJK characters of one em each add about 2 × 40 = 80 pixels to the Latin part; 8 are
  // allowed for rounding and side bearings.
  EXPECT_GT(mixed->w, fonts.measure("Mi ", 40).width + 2 * 40 - 8);
  SDL_FreeSurface(mixed);
  EXPECT_TRUE(fonts.hasGlyph(U'退'));
  EXPECT_FALSE(fonts.hasGlyph(U'\U0001F9FF'));
}

}  // namespace
}  // namespace mirelux::test
