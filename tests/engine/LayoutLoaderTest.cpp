/*
 * Builds node trees from JSON layouts, some loaded by file name through the resources and others
 * parsed from text written in the tests, and checks the finished nodes or the exact wording of the
 * fault. Nodes are then looked up by name and type from the root or from a scene above it. The
 * fault texts are compared in detail because they must lead a layout's author to the file, the
 * node and the field. Pictures come from files or from the frames of sprite sheets that a layout
 * loads.
 */
#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/LayoutLoader.h"
#include "engine/ListView.h"
#include "engine/LoadingBar.h"
#include "engine/Panel.h"
#include "engine/PlatformFixture.h"
#include "engine/Sprite.h"
#include "engine/Text.h"

namespace mirelux::test {
namespace {

using LayoutLoaderTest = PlatformTest;

// Turns a PlatformError into its text so that faults can be compared as strings. An exception of
// another type is not caught here and fails the test, and a call that succeeds gives "(no error)",
// which matches none of the expected texts.
std::string messageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const PlatformError& e) {
    return e.what();
  }
  return "(no error)";
}

TEST_F(LayoutLoaderTest, BuildsTheTreeWithKindsPicturesAndPlaces) {
  auto root = LayoutLoader::load(res(), "Screen.csb");
  EXPECT_EQ(root->layoutFile(), "Screen.csb");
  EXPECT_EQ(root->contentSize(), (Size{750, 1334}));
  // A required lookup throws when the name or the type does not fit, so the reference can be used
  // without a null check.
  auto& btn = root->require<Button>("btn_go");
  EXPECT_EQ(btn.contentSize(), (Size{80, 40}));  // fixed by the layout, picture stretched
  EXPECT_EQ(btn.normalPicture(), "red.png");
  EXPECT_EQ(btn.anchor(), (Vec2{0.5, 0.5}));
  auto& sprite = root->require<Sprite>("sp_dot");
  EXPECT_EQ(sprite.pictureName(), "dot1.png");
  EXPECT_EQ(sprite.contentSize(), (Size{30, 30}));
  EXPECT_EQ(root->require<ImageView>("bg").contentSize(), (Size{750, 1334}));
  EXPECT_EQ(root->require<Text>("label").getString(), "100%");
  EXPECT_EQ(root->require<LoadingBar>("bar").getPercent(), 50);
  auto& panel = root->require<Panel>("Panel");
  EXPECT_EQ(panel.anchor(), (Vec2{0, 0}));
  EXPECT_FALSE(panel.isTouchEnabled());
  // Nodes inside containers are found from the root and placed in their parent's points.
  auto& inner = root->require<Button>("btn_inner");
  EXPECT_EQ(inner.parent(), &panel);
  EXPECT_EQ(inner.worldCentre(), (Vec2{550, 450}));
  EXPECT_EQ(root->require<ListView>("list").itemCount(), 0u);
}

TEST_F(LayoutLoaderTest, FittingStretchesEachAxisByItsOwnFactor) {
  // The width is kept at 750 points, so a point is 450 / 750 = 0.6 pixels and the height is 1000 /
  // 0.6 = 1666.67 points.
  Director tall({450, 1000});  // visible 750 × 1666.67 points
  auto root = LayoutLoader::parse(res(),
                                  R"({"format":"mirelux-layout","version":1,"size":[750,1334],
          "nodes":[{"kind":"Node","name":"corner","size":[10,10],"position":[740,1324]}]})",
                                  "Tall.csb");
  fitToScreen(*root, tall.visibleSize());
  EXPECT_DOUBLE_EQ(root->scaleX(), 1.0);
  // The width already fits, giving a factor of 1, while the height is stretched by 1666.67 / 1334,
  // about 1.249. The two factors differ, so pictures on a tall screen are drawn out upwards.
  EXPECT_NEAR(root->scaleY(), (750.0 * 1000 / 450) / 1334, 1e-12);
  // The layout's top right corner lands on the screen's.
  Vec2 top = root->require<Node>("corner").convertToWorldSpace({10, 10});
  // The node's far corner is at 740 + 10 = 750 and 1324 + 10 = 1334 in layout points; the stretch
  // takes 1334 to 1666.67 and leaves 750 as it is.
  EXPECT_NEAR(top.x, 750, 1e-9);
  EXPECT_NEAR(top.y, 750.0 * 1000 / 450, 1e-9);
}

TEST_F(LayoutLoaderTest, FaultsNameTheFileTheNodeAndTheField) {
  // Puts the node text into a layout whose other fields are valid, so the fault reported comes
  // from the node itself.
  auto parse = [this](const std::string& nodes) {
    return messageOf([&] {
      LayoutLoader::parse(res(), R"({"format":"mirelux-layout","version":1,"size":[750,1334],"nodes":[)" + nodes + "]}",
                          "Bad.csb");
    });
  };
  struct Case {
    std::string nodes;
    std::string expected;
  };
  // Each case has a single fault. A nested node is named by its path, as in "P/b", and a misspelt
  // field is refused instead of being passed over, since the value meant for it would otherwise be
  // lost without a word.
  for (const Case& c : std::vector<Case>{
           {R"({"kind":"Sprite","name":"sp","picture":"nothere.png"})",
            "Bad.csb: node \"sp\": sprite \"sp\": \"nothere.png\" is in none of the search paths"},
           {R"({"kind":"Panel","name":"P","size":[1,1],"children":[{"kind":"Button","name":"b"}]})",
            "Bad.csb: node \"P/b\": field \"normal\" (the button's picture) is missing"},
           {R"({"kind":"Button","name":"b","normal":"red.png","positon":[1,2]})",
            "Bad.csb: node \"b\": unknown field \"positon\""},
           {R"({"kind":"Widgetish","name":"w"})", "Bad.csb: node \"w\": unknown kind \"Widgetish\""},
           {R"({"kind":"Text","name":"t","fontSize":"big"})",
            "Bad.csb: node \"t\": field \"fontSize\" must be a number"},
           {R"({"kind":"Node","name":"n","size":[1]})",
            "Bad.csb: node \"n\": field \"size\" must be a list of two numbers"},
           {R"({"kind":"Node","name":"n"})", "Bad.csb: node \"n\": field \"size\" is missing"},
           {R"({"kind":"Image","name":"i","picture":"red.png","color":"red"})",
            "Bad.csb: node \"i\": field \"color\" must be a colour"},
           {R"({"kind":"Sprite","name":"s","frame":"dot9.png"})",
            "Bad.csb: node \"s\": sprite \"s\": no sprite frame named \"dot9.png\""},
           {R"({"kind":"Image","name":"i","picture":"red.png","opacity":300})",
            "Bad.csb: node \"i\": field \"opacity\" must be from 0 to 255"},
           {R"({"kind":"Image","name":"i","picture":"red.png","visible":1})",
            "Bad.csb: node \"i\": field \"visible\" must be true or false"},
           {R"({"kind":"Image","name":"i","picture":"frames.plist"})", "is not a readable PNG"},
           {R"(7)", "Bad.csb: each child must be a JSON object"},
       }) {
    // Only a part of the message has to match, so an expected text may leave out the beginning, as
    // the one for the unreadable PNG does.
    EXPECT_NE(parse(c.nodes).find(c.expected), std::string::npos) << c.nodes << "\n gave: " << parse(c.nodes);
  }
  // These are whole documents, with faults outside any node, so the message names just the file. A
  // number too large for a double, such as 1e999, counts as invalid JSON. The two deeply nested
  // texts are also broken JSON, yet the depth is what gets reported: the second has one object,
  // one list and 70 braces, 72 levels against a limit of 64.
  for (const auto& c : std::vector<std::pair<std::string, std::string>>{
           {"{", "Bad.csb: not valid JSON"},
           {R"({"format":"mirelux-layout","version":1,"size":[1e999,1]})", "Bad.csb: not valid JSON"},
           {R"({"format":"other","version":1,"size":[1,1]})", "Bad.csb: field \"format\" must be \"mirelux-layout\""},
           {R"({"format":"mirelux-layout","version":2,"size":[1,1]})", "Bad.csb: field \"version\" must be 1"},
           {R"({"format":"mirelux-layout","version":1})", "Bad.csb: field \"size\" is missing"},
           {std::string(100'000, '['), "Bad.csb: nested deeper than 64 levels"},
           {R"({"format":"mirelux-layout","version":1,"size":[1,1],"nodes":[)" + std::string(70, '{') + "\"kind\"",
            "Bad.csb: nested deeper than 64 levels"},
           {R"({"format":"mirelux-layout","version":1,"size":[1,1],"sheets":["none.plist"]})",
            "Bad.csb: sprite sheet: \"none.plist\" is in none of the search paths"},
       }) {
    std::string m = messageOf([&] { LayoutLoader::parse(res(), c.first, "Bad.csb"); });
    EXPECT_NE(m.find(c.second), std::string::npos) << c.first << "\n gave: " << m;
  }
  // When the layout itself cannot be found, the message starts with "layout:" and not with a file
  // name as the faults inside a layout do.
  EXPECT_EQ(messageOf([this] { LayoutLoader::load(res(), "Missing.csb"); }),
            "layout: \"Missing.csb\" is in none of the search paths");
}

TEST_F(LayoutLoaderTest, LookupsNameTheLayoutsSearched) {
  auto screen = Scene::create();
  screen->addChild(LayoutLoader::load(res(), "Screen.csb"));
  // The search starts at the scene, but the message names the layout below it.
  EXPECT_EQ(messageOf([&] { screen->require<Button>("btn_nothere"); }), "Screen.csb: no node named \"btn_nothere\"");
  EXPECT_EQ(messageOf([&] { screen->require<Button>("sp_dot"); }),
            "Screen.csb: node \"sp_dot\" is a Sprite, not a Button");
  // For a node of the wrong type this lookup gives null where the required one throws.
  EXPECT_EQ(screen->findAs<Button>("sp_dot"), nullptr);
  // A picture swapped later names the layout and node too.
  EXPECT_EQ(messageOf([&] { screen->require<Sprite>("sp_dot").setTexture("gone.png"); }),
            "Screen.csb: sprite \"sp_dot\": \"gone.png\" is in none of the search paths");
}

TEST_F(LayoutLoaderTest, PicturesAreFilesOrFramesOfLoadedSheets) {
  auto root = LayoutLoader::load(res(), "Screen.csb");  // loads frames.plist
  auto& sprite = root->require<Sprite>("sp_dot");
  sprite.setTexture("dot3.png");
  // The third 30-point square of the sheet starts at 2 × 30 = 60, and the sprite draws just that
  // part of the picture.
  EXPECT_EQ(sprite.pictureBox().source, (Rect{60, 0, 30, 30}));
  sprite.setTexture("green.png");
  // A sprite without a fixed size takes that of its new picture, here growing from 30 × 30 to 60 ×
  // 60, unlike the button below.
  EXPECT_EQ(sprite.contentSize(), (Size{60, 60}));
  auto& button = root->require<Button>("btn_go");
  button.loadTextures("dot1.png", "dot2.png");
  EXPECT_EQ(button.pressedPicture(), "dot2.png");
  EXPECT_EQ(button.contentSize(), (Size{80, 40}));  // the layout fixed its size
}

TEST_F(LayoutLoaderTest, EachLoadIsAFreshTree) {
  auto a = LayoutLoader::load(res(), "Screen.csb");
  auto b = LayoutLoader::load(res(), "Screen.csb");
  // A change to one tree must not show in the other, or a screen opened again would start in the
  // state in which it was left.
  a->require<Button>("btn_go").setEnabled(false);
  EXPECT_TRUE(b->require<Button>("btn_go").isEnabled());
}

}  // namespace
}  // namespace mirelux::test
