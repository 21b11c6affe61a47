// What the stage draws, told by the recording canvas instead of pixels.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/ImageView.h"
#include "engine/ListItem.h"
#include "engine/ListView.h"
#include "engine/PlatformFixture.h"
#include "engine/RecordingCanvas.h"
#include "engine/Sprite.h"
#include "engine/Text.h"

namespace mirelux::test {
namespace {

using Kind = RecordingCanvas::Kind;

// Works on a scene that is already running with the sand background, so each recording holds
// "bg.png" besides what the test adds.
class RecordingCanvasTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    scene = runSceneOnSand();
  }
  // Each call starts a new canvas, so calls from an earlier draw never mix in. The returned
  // reference is to the member: after another draw() it shows the newer recording.
  const RecordingCanvas& draw() {
    canvas = RecordingCanvas(director->visibleSize());
    director->draw(canvas);
    return canvas;
  }
  std::shared_ptr<Sprite> red(Vec2 at) {
    auto s = Sprite::create(res(), "red.png");  // 40 × 20
    s->setPosition(at);
    scene->addChild(s);
    return s;
  }
  ScenePtr scene;
  RecordingCanvas canvas;
};

TEST_F(RecordingCanvasTest, PicturesAndTextsAreRecordedInDrawingOrderWithWhereTheyLand) {
  auto turned = red({300, 300});
  turned->setRotation(90);  // clockwise: 20 wide, 40 high
  auto label = Text::create(res());
  label->setString("120");
  label->setPosition(100, 1200);
  scene->addChild(label, 5);
  auto hidden = red({500, 500});
  hidden->setVisible(false);

  const auto& c = draw();
  // The clear, the background, the turned sprite and the label make at least four calls. The
  // assertion guards the indexing below.
  ASSERT_GE(c.calls().size(), 4u) << c;
  EXPECT_EQ(c.calls()[0].kind, Kind::Clear);
  EXPECT_EQ(c.calls()[0].color, Color::black());
  EXPECT_EQ(c.firstSeen(Kind::Picture, "bg.png"), 1u) << "the background, first after the clear";
  ASSERT_EQ(c.pictures("red.png").size(), 1u) << "the hidden one is not drawn";
  // The 40 × 20 picture is centred on (300, 300). Turned by 90 degrees it reaches 10 to each side
  // and 20 up and down, so its lower left corner lands at (290, 280). The source rectangle stays
  // in the picture's own unturned pixels.
  const Rect r = c.pictures("red.png")[0]->bounds;
  EXPECT_NEAR(r.x, 290, 1e-9);
  EXPECT_NEAR(r.y, 280, 1e-9);
  EXPECT_NEAR(r.width, 20, 1e-9);
  EXPECT_NEAR(r.height, 40, 1e-9);
  EXPECT_EQ(c.pictures("red.png")[0]->source, (Rect{0, 0, 40, 20}));
  EXPECT_GT(c.firstSeen(Kind::Text, "120"), c.firstSeen(Kind::Picture, "red.png")) << "z 5 comes last";
  EXPECT_TRUE(c.showsText("120"));
  // The whole string has to match; a part of a drawn text does not count as shown.
  EXPECT_FALSE(c.showsText("12"));
}

TEST_F(RecordingCanvasTest, OpacityReachesTheCallsAndAFullyTransparentNodeIsNotDrawn) {
  auto parent = Node::create();
  // Half of 255. The children set no opacity of their own, so the alpha in their calls can come
  // only from the parent.
  parent->setOpacity(127.5);
  scene->addChild(parent);
  auto s = Sprite::create(res(), "red.png");
  parent->addChild(s);
  auto t = Text::create(res());
  t->setString("half");
  parent->addChild(t);
  EXPECT_NEAR(draw().pictures("red.png").at(0)->alpha, 128, 1);
  EXPECT_NEAR(canvas.texts("half").at(0)->alpha, 128, 1);
  parent->setOpacity(0);
  EXPECT_TRUE(draw().pictures("red.png").empty());
  EXPECT_TRUE(canvas.texts("half").empty());
}

TEST_F(RecordingCanvasTest, AListClipsItsItemsAndWhatIsScrolledAwayIsNotSeen) {
  auto list = ListView::create();
  list->setContentSize({100, 100});
  list->setPosition(400, 400);
  scene->addChild(list);
  for (const char* name : {"first", "second", "third"}) {
    auto cell = ListItem::create();
    // Three cells of 60 stack down from the top of a box spanning y 400 to 500. Their texts centre
    // at 470, 410 and 350, so the third falls below the box. Scrolling by 80 lifts them to 550,
    // 490 and 430, which puts the first above it and the third inside.
    cell->setContentSize({100, 60});
    auto t = Text::create(res());
    t->setString(name);
    t->setPosition(50, 30);
    cell->addChild(t);
    list->pushBackCustomItem(cell);
  }
  draw();
  EXPECT_TRUE(canvas.showsText("first"));
  EXPECT_TRUE(canvas.showsText("second")) << "partly inside";
  EXPECT_FALSE(canvas.showsText("third")) << "below the list's box";
  // texts() returns recorded calls even when their clip hides them, while showsText() takes the
  // clip into account.
  ASSERT_FALSE(canvas.texts("third").empty()) << "drawn, but clipped away";
  EXPECT_EQ(canvas.texts("third")[0]->clip, (Rect{400, 400, 100, 100}));
  list->setScrollOffset(80);
  draw();
  EXPECT_FALSE(canvas.showsText("first"));
  EXPECT_TRUE(canvas.showsText("third"));
  const auto pushes = std::count_if(canvas.calls().begin(), canvas.calls().end(),
                                    [](const auto& call) { return call.kind == Kind::PushClip; });
  const auto pops = std::count_if(canvas.calls().begin(), canvas.calls().end(),
                                  [](const auto& call) { return call.kind == Kind::PopClip; });
  // One push and one pop show that the clip is set once for the list, not once per item, and is
  // closed again.
  EXPECT_EQ(pushes, 1);
  EXPECT_EQ(pops, 1);
  EXPECT_FALSE(canvas.calls().back().clip) << "the clip ends with the list";
}

TEST_F(RecordingCanvasTest, TheTiledFadeDrawsTheLeavingScreenOffscreenAndPlacesItsPieces) {
  auto next = Scene::create();
  auto t = Text::create(res());
  t->setString("next");
  next->addChild(t);
  director->replaceScene(next, Transition::tiledFadeBottomLeft(1.5));
  director->frame(0);
  // Half of the 1.5 seconds, so both screens take part in the drawing.
  run(0.75);
  draw();
  const auto begin = std::find_if(canvas.calls().begin(), canvas.calls().end(),
                                  [](const auto& call) { return call.kind == Kind::BeginOffscreen; });
  ASSERT_NE(begin, canvas.calls().end()) << canvas;
  // firstSeen() may find nothing, so it is asserted before its result is dereferenced.
  ASSERT_TRUE(canvas.firstSeen(Kind::Text, "next"));
  EXPECT_LT(*canvas.firstSeen(Kind::Text, "next"), size_t(begin - canvas.calls().begin()))
      << "the coming screen lies beneath";
  ASSERT_TRUE(canvas.firstSeen(Kind::Picture, "bg.png"));
  EXPECT_TRUE(canvas.calls()[*canvas.firstSeen(Kind::Picture, "bg.png")].offscreen);
  // The leaving screen is first drawn offscreen as a whole; the last call then places it on the
  // stage in pieces.
  const auto& pieces = canvas.calls().back();
  EXPECT_EQ(pieces.kind, Kind::Offscreen);
  EXPECT_FALSE(pieces.pieces.empty());
  std::ostringstream listing;
  listing << canvas;
  EXPECT_NE(listing.str().find("Text \"next\""), std::string::npos) << listing.str();
}

}  // namespace
}  // namespace mirelux::test
