/*
 * Feeds small plist documents, put together from strings, to readSpriteSheet and compares the
 * parsed result or the error text with what is expected. The string cases touch no disk: the sheet
 * name passed beside the XML serves the messages. The last two tests go through the resources
 * instead, with a plist and a picture written under the build directory and with the sheets
 * already built there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/PlatformFixture.h"
#include "engine/SpriteSheetReader.h"

namespace mirelux::test {
namespace {

// Joins the two fragments without checking them, so a case can hand in no frames or incomplete
// metadata and still get well-formed XML around it.
std::string sheet(const std::string& frames, const std::string& meta) {
  return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" + frames +
         "</dict><key>metadata</key><dict>" + meta + "</dict></dict></plist>";
}
// The 64 by 32 size is the bound for the frame rectangles: two 32-pixel frames fit side by side,
// while one starting at x 40 would end at 72.
const std::string META =
    "<key>format</key><integer>2</integer><key>textureFileName</key><string>t.png</string>"
    "<key>size</key><string>{64,32}</string>";
// The rotated argument is a whole XML element, not a word. The other geometry is fixed, so a case
// differs only in its rectangle or rotation.
std::string frame(const std::string& name, const std::string& rect, const std::string& rotated = "<false/>") {
  return "<key>" + name + "</key><dict><key>frame</key><string>" + rect +
         "</string><key>offset</key><string>{0,0}</string><key>rotated</key>" + rotated +
         "<key>sourceColorRect</key><string>{{0,0},{32,32}}</string><key>sourceSize</key><string>{32,32}</string></"
         "dict>";
}

TEST(SpriteSheetReader, ReadsFramesAndTexture) {
  auto info =
      readSpriteSheet(sheet(frame("a1.png", "{{0,0},{32,32}}") + frame("a2.png", "{{32,0},{32,32}}"), META), "a.plist");
  EXPECT_EQ(info.textureFileName, "t.png");
  EXPECT_EQ(info.textureSize, (Size{64, 32}));
  ASSERT_EQ(info.frames.size(), 2u);
  EXPECT_EQ(info.frames[1].name, "a2.png");
  EXPECT_EQ(info.frames[1].rect, (Rect{32, 0, 32, 32}));
}

TEST(SpriteSheetReader, FaultsNameTheSheetAndTheFrame) {
  struct Case {
    std::string xml;
    std::string expected;
  };
  // A valid frame, so that in the metadata cases the metadata is the only thing that can be
  // refused.
  std::string ok = frame("a1.png", "{{0,0},{32,32}}");
  for (const Case& c : std::vector<Case>{
           {"<plist><dict>", "a.plist: not valid XML"},
           {"<other/>", "a.plist: no <plist><dict> at the top"},
           {sheet(ok, "<key>format</key><integer>3</integer>"), "a.plist: metadata format must be 2, found \"3\""},
           {sheet(ok, "<key>format</key><integer>2</integer><key>size</key><string>{64,32}</string>"),
            "a.plist: metadata has no \"textureFileName\""},
           {sheet(frame("a1.png", "{{0,0},{32,32}}", "<true/>"), META),
            "a.plist: frame \"a1.png\": rotated frames are not supported"},
           {sheet(frame("a1.png", "{{40,0},{32,32}}"), META),
            "a.plist: frame \"a1.png\": rectangle lies outside the texture"},
           {sheet(frame("a1.png", "{{0,0},{32}}"), META),
            "a.plist: frame \"a1.png\": \"frame\" is not a valid geometry"},
           {sheet(frame("a1.png", "left"), META), "a.plist: frame \"a1.png\": \"frame\" is not a valid geometry"},
           {sheet("", META), "a.plist: no frames"},
       }) {
    try {
      readSpriteSheet(c.xml, "a.plist");
      // Records the failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << "no error for " << c.expected;
    } catch (const PlatformError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
  }
}

using SpriteSheetLoading = PlatformTest;

TEST_F(SpriteSheetLoading, ATextureOfAnotherSizeThanItsPlistSaysIsRefused) {
  auto root = std::filesystem::path(MIRELUX_BUILD_DIR) / "test-output" / "engine-sheets";
  auto dir = root / "engine";  // the fixture's search directory
  std::filesystem::create_directories(dir);
  // The picture takes the name that META gives, but is 40 by 20 where META says 64 by 32. The
  // directory outlives a run, and without overwriting, the copy would throw the next time.
  std::filesystem::copy_file(std::filesystem::path(MIRELUX_TEST_FIXTURES) / "engine" / "red.png", dir / "t.png",
                             std::filesystem::copy_options::overwrite_existing);
  // The temporary stream closes at the end of this statement, so the plist is fully written before
  // it is loaded.
  std::ofstream(dir / "wrong.plist") << sheet(frame("w1.png", "{{0,0},{32,32}}"), META);
  res().searchPaths().setRoot(root);
  try {
    res().addSpriteSheet("wrong.plist");
    FAIL();
  } catch (const PlatformError& e) {
    EXPECT_STREQ(e.what(), "wrong.plist: metadata size 64x32 differs from \"t.png\" (40x20)");
  }
  // A refused sheet must leave none of its frames behind.
  EXPECT_EQ(res().frame("w1.png"), nullptr);
}

// The sheets the art pipeline generated into the built resources, when they are there.
TEST_F(SpriteSheetLoading, EveryBuiltSheetLoads) {
  auto built = std::filesystem::path(MIRELUX_BUILD_DIR) / "res";
  if (!std::filesystem::exists(built)) GTEST_SKIP() << "no built resources";
  int sheets = 0;
  for (auto& e : std::filesystem::recursive_directory_iterator(built)) {
    if (e.path().extension() != ".plist") continue;
    res().reset();
    // The root moves to each sheet's own directory, so the bare file name is enough to load it.
    res().searchPaths().setRoot(e.path().parent_path());
    res().searchPaths().add("");
    EXPECT_NO_THROW(res().addSpriteSheet(e.path().filename().string())) << e.path();
    ++sheets;
  }
  // Without this, a resource directory with no sheets would count as a pass although nothing was
  // checked.
  if (!sheets) GTEST_SKIP() << "no sheets built";
}

}  // namespace
}  // namespace mirelux::test
