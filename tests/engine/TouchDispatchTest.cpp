/*
 * Sends taps and drags through the director and checks which button, panel, list or scene watcher
 * answers. The first fixture's button listeners and its watcher write to one shared log, so a test
 * can compare both who was called and in which order. Touches posted by hand are queued on the
 * director and handled when a frame runs, so such a test calls frame() before it looks at the
 * result. The list tests reuse that fixture but swap its single button for a scrolling list of
 * five cells.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Button.h"
#include "engine/ListItem.h"
#include "engine/ListView.h"
#include "engine/Panel.h"
#include "engine/PlatformFixture.h"

namespace mirelux::test {
namespace {

// A screen with a button and a watcher that logs what it hears.
class TouchDispatchTest : public PlatformTest {
 protected:
  // The base set-up runs first because the director and the resources used below belong to the
  // base fixture. The watcher's second callback is null, so the log only gets its began, ended and
  // cancelled lines. The ended line carries the horizontal travel cut to an int: down at x 200 and
  // up at x 300 gives dx=100.
  void SetUp() override {
    PlatformTest::SetUp();
    scene = Scene::create();
    director->runWithScene(scene);
    director->frame(0);
    button = makeButton("btn_under", {200, 200});
    scene->addChild(button);
    scene->addTouchWatcher(
        {[this](const Touch&) { log.push_back("watch began"); }, nullptr,
         [this](const Touch& t) { log.push_back("watch ended dx=" + std::to_string(int(t.location.x - t.start.x))); },
         [this](const Touch&) { log.push_back("watch cancelled"); }});
  }
  // The caller still has to add the button to a parent, and the position counts in that parent's
  // coordinates. The listener copies the name because it is called long after this function has
  // returned.
  std::shared_ptr<Button> makeButton(const std::string& name, Vec2 at) {
    auto b = Button::create(res(), "red.png");  // 40 × 20
    b->setName(name);
    b->setPosition(at);
    b->addClickEventListener([this, name](Widget&) { log.push_back("click " + name); });
    return b;
  }
  // Being touch-enabled is what makes the panel hold touches back. It keeps its default position,
  // where a child at {400, 400} is hit by a tap at {400, 400}, so its coordinates match the
  // scene's.
  std::shared_ptr<Panel> blockingPanel() {
    auto p = Panel::create(res());
    p->setName("dialog");
    p->setContentSize({750, 1334});
    p->setTouchEnabled(true);
    return p;
  }
  ScenePtr scene;
  std::shared_ptr<Button> button;
  // Entries stand in the order of the calls. Tests that tap several times clear it in between when
  // they compare the whole list.
  std::vector<std::string> log;
};

// The click falls between the watcher's two lines: the button is told of the lift before the
// watcher is. A tap lifts where it went down, hence dx=0.
TEST_F(TouchDispatchTest, AButtonGetsItsClickAndTheWatcherStillHearsTheTouch) {
  tap({200, 200});
  EXPECT_EQ(log, (std::vector<std::string>{"watch began", "click btn_under", "watch ended dx=0"}));
}

TEST_F(TouchDispatchTest, ReleasingOutsideTheButtonIsNoClick) {
  std::vector<Widget::TouchEvent> events;
  button->addTouchEventListener([&](Widget&, Widget::TouchEvent e) { events.push_back(e); });
  director->postTouch(Director::TouchPhase::Began, {200, 200});
  // Five points across and two up stay within the slop, so the button is still highlighted after
  // the frame. Both events are posted before that one frame and are handled in order.
  director->postTouch(Director::TouchPhase::Moved, {205, 202});
  director->frame(0);
  EXPECT_TRUE(button->isHighlighted());
  // The lift is 100 points to the right, well outside the button's padded target. The button hears
  // Canceled in place of an end, while the watcher gets its normal end.
  director->postTouch(Director::TouchPhase::Ended, {300, 200});
  director->frame(0);
  using E = Widget::TouchEvent;
  EXPECT_EQ(events, (std::vector<E>{E::Began, E::Moved, E::Canceled}));
  EXPECT_EQ(log, (std::vector<std::string>{"watch began", "watch ended dx=100"}));
}

TEST_F(TouchDispatchTest, ABlockingPanelKeepsTheTouchFromButtonsAndWatchersBeneath) {
  auto panel = blockingPanel();
  // Added after the button, so it lies in front of it. The first tap then leaves no trace at all,
  // and the tap on the panel's own button logs the click without any watcher lines.
  scene->addChild(panel);
  auto onTop = makeButton("btn_dialog", {400, 400});
  panel->addChild(onTop);
  tap({200, 200});
  tap({400, 400});
  EXPECT_EQ(log, (std::vector<std::string>{"click btn_dialog"}));
  // A panel that is not touch-enabled lets touches through.
  panel->setTouchEnabled(false);
  log.clear();
  tap({200, 200});
  EXPECT_EQ(log, (std::vector<std::string>{"watch began", "click btn_under", "watch ended dx=0"}));
}

// Each case makes one change to the front button and taps the point both buttons share. The tap
// must reach the front button only when nothing was changed.
TEST_F(TouchDispatchTest, DisabledOrHiddenWidgetsLetTheTouchGoToWhatIsBeneath) {
  auto top = makeButton("btn_top", {200, 200});
  scene->addChild(top);
  struct Case {
    std::function<void()> set;
    const char* clicked;
  };
  for (const Case& c : std::vector<Case>{
           {[&] {}, "click btn_top"},
           {[&] { top->setEnabled(false); }, "click btn_under"},
           {[&] { top->setVisible(false); }, "click btn_under"},
           {[&] { top->setTouchEnabled(false); }, "click btn_under"},
           {[&] { top->setLocalZOrder(-1); }, "click btn_under"},
           {[&] { top->setScale(0); }, "click btn_under"},
           {[&] { top->setScale(1, 0); }, "click btn_under"},
       }) {
    // Every property a case may change is put back first, so cases do not build on each other and
    // their order does not matter. The z-order of -1 sends the front button behind the other one,
    // and a scale of zero on one axis is enough to take it out of play.
    top->setEnabled(true);
    top->setVisible(true);
    top->setTouchEnabled(true);
    top->setLocalZOrder(0);
    top->setScale(1);
    c.set();
    log.clear();
    tap({200, 200});
    // Entry 0 is the watcher's began line, so the click is entry 1. If no button was clicked,
    // entry 1 is the watcher's end and the comparison fails with that text.
    EXPECT_EQ(log.at(1), c.clicked);
  }
  // With both buttons disabled the touch finds no taker, yet the watcher still hears it from start
  // to end.
  button->setEnabled(false);
  top->setEnabled(false);
  log.clear();
  tap({200, 200});
  EXPECT_EQ(log, (std::vector<std::string>{"watch began", "watch ended dx=0"}));
}

TEST_F(TouchDispatchTest, AHandlerThatSwitchesScreensTakesEffectAfterTheFrame) {
  auto next = Scene::create();
  Scene* seenInHandler = nullptr;
  // This listener is added beside the fixture's logging one. It reads the running scene straight
  // after asking for the change, which shows that the old scene stays current until the handlers
  // are done.
  button->addClickEventListener([&](Widget&) {
    director->replaceScene(next, Transition::fade(1.0));
    seenInHandler = director->runningScene();
  });
  tap({200, 200});
  EXPECT_EQ(seenInHandler, scene.get());
  EXPECT_EQ(director->runningScene(), next.get());
  EXPECT_TRUE(director->inTransition());
  // During the transition the stage takes no touches.
  auto other = makeButton("btn_next", {200, 200});
  // The button joins the incoming scene while the fade is still running, so the silent tap that
  // follows is due to the transition and not to a missing target.
  next->addChild(other);
  log.clear();
  tap({200, 200});
  EXPECT_TRUE(log.empty());
  // Runs out the fade's full second. The old scene's watcher went with it, so the next tap logs
  // nothing but the click.
  run(1.0);
  tap({200, 200});
  EXPECT_EQ(log, (std::vector<std::string>{"click btn_next"}));
}

// What a touch does to a small button (40 × 20 at 200, 200; its padded target is 88 × 88)
// by where it goes down, where it travels and where it is lifted.
TEST_F(TouchDispatchTest, ATapPressesAndASwipePressesNothing) {
  struct Case {
    const char* what;
    Vec2 down;
    std::vector<Vec2> moves;
    Vec2 up;
    bool clicks;
  };
  // The drag cases are written relative to the slop, so they stay just inside or just outside it
  // if the constant changes.
  const double slop = TouchDispatcher::TAP_SLOP;
  // The padded target reaches 44 points from the centre, so x and y run from 156 to 244: 240 and
  // 242 hit, 246 misses. The sideways drag goes down at 170, inside the padding, and loses its
  // press by travelling 60 points, although it is lifted inside the target too.
  const Case cases[] = {
      {"tap on the picture", {200, 200}, {}, {200, 200}, true},
      {"tap in the padding beside it", {240, 200}, {}, {240, 200}, true},
      {"tap in the padding above it", {200, 242}, {}, {200, 242}, true},
      {"tap beyond the padding", {246, 200}, {}, {246, 200}, false},
      {"a finger that rolls within the slop", {200, 200}, {{205, 203}, {200 + slop - 1, 200}}, {210, 200}, true},
      {"a drag beyond the slop that comes back", {200, 200}, {{200 + slop + 5, 200}}, {200, 200}, false},
      {"a drag across the button from side to side", {170, 200}, {{200, 200}, {230, 200}}, {230, 200}, false},
      {"a lift far off without any move event", {200, 200}, {}, {200 + slop + 1, 200}, false},
      {"a vertical drag beyond the slop", {200, 200}, {{200, 200 + slop + 1}}, {200, 205}, false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    // A frame follows each posted event, so a drag that goes too far is acted on before the finger
    // comes back.
    director->postTouch(Director::TouchPhase::Began, c.down);
    director->frame(0);
    for (Vec2 m : c.moves) {
      director->postTouch(Director::TouchPhase::Moved, m);
      director->frame(0);
    }
    director->postTouch(Director::TouchPhase::Ended, c.up);
    director->frame(0);
    bool clicked = std::find(log.begin(), log.end(), "click btn_under") != log.end();
    EXPECT_EQ(clicked, c.clicks);
    EXPECT_FALSE(button->isHighlighted());
    // The swipe watcher hears every touch to its end, press or no press.
    EXPECT_EQ(log.back().rfind("watch ended", 0), 0u) << log.back();
  }
}

TEST_F(TouchDispatchTest, APressedButtonShowsItUntilTheFingerLeavesOrSlidesAway) {
  director->postTouch(Director::TouchPhase::Began, {200, 200});
  director->frame(0);
  EXPECT_TRUE(button->isHighlighted());
  // One point beyond the slop is enough. The highlight goes while the finger is still down, and no
  // widget holds the touch any more.
  director->postTouch(Director::TouchPhase::Moved, {200 + TouchDispatcher::TAP_SLOP + 1, 200});
  director->frame(0);
  EXPECT_FALSE(button->isHighlighted());
  EXPECT_EQ(director->touches().holder(), nullptr);
}

TEST_F(TouchDispatchTest, TheButtonRightUnderTheFingerBeatsTheNeighboursPadding) {
  // Two small buttons 50 points apart: their padded boxes overlap between them.
  auto right = makeButton("btn_right", {250, 200});
  scene->addChild(right);
  struct Case {
    Vec2 at;
    const char* clicked;
  };
  // The pictures span x 180–220 and 230–270, the padded targets 156–244 and 206–294. At 219 the
  // left picture wins over the right one's padding. At 225 only the paddings meet, so the button
  // added last, which is in front, wins.
  for (const Case& c : std::vector<Case>{{{200, 200}, "click btn_under"},
                                         {{219, 200}, "click btn_under"},
                                         {{250, 200}, "click btn_right"},
                                         {{225, 200}, "click btn_right"},  // both padded: the front one
                                         {{280, 200}, "click btn_right"},
                                         {{170, 200}, "click btn_under"}}) {
    log.clear();
    tap(c.at);
    // Stops here on a wrong count, since the next line indexes the log without a bounds check.
    ASSERT_EQ(log.size(), 3u) << c.at.x;
    EXPECT_EQ(log[1], c.clicked) << c.at.x;
  }
}

TEST_F(TouchDispatchTest, APaddedButtonOnAPanelTakesTheTouchFromThePanel) {
  auto panel = blockingPanel();
  scene->addChild(panel);
  auto close = makeButton("btn_close", {400, 400});
  panel->addChild(close);
  // The point is 35 right of and 30 above the button's centre: off the 40 × 20 picture but inside
  // the 44-point padding. The panel covers it as well, and the button still comes first.
  tap({435, 430});
  EXPECT_EQ(log, (std::vector<std::string>{"click btn_close"}));
}

class ListTest : public TouchDispatchTest {
 protected:
  void SetUp() override {
    TouchDispatchTest::SetUp();
    // The inherited button stands at {200, 200}, inside the area the list takes up, and would get
    // in the way of its cells.
    button->removeFromParent();
    list = ListView::create();
    list->setName("list");
    list->setContentSize({200, 300});
    list->setPosition(100, 100);  // covers x 100–300, y 100–400
    list->setItemsMargin(10);
    scene->addChild(list);
    // Each cell is as wide as the list, with its button in the middle, so a cell's world centre is
    // also the point to tap for its button.
    for (int i = 0; i < 5; ++i) {
      auto cell = ListItem::create();
      cell->setContentSize({200, 100});
      auto b = makeButton("btn_cell" + std::to_string(i), {100, 50});
      cell->addChild(b);
      list->pushBackCustomItem(cell);
    }
  }
  std::shared_ptr<ListView> list;
};

TEST_F(ListTest, ItemsStackFromTheTopAndOnlyTheVisiblePartTakesTouches) {
  EXPECT_DOUBLE_EQ(list->contentHeight(), 5 * 100 + 4 * 10);
  // The content is 540 high and the list shows 300 of it, which leaves 240 to scroll. The first
  // cell fills y 300–400 and the second, after the margin of 10, y 190–290, hence the centres 350
  // and 240.
  EXPECT_DOUBLE_EQ(list->maxScrollOffset(), 240);
  EXPECT_EQ(list->items()[0]->worldCentre(), (Vec2{200, 350}));
  EXPECT_EQ(list->items()[1]->worldCentre(), (Vec2{200, 240}));
  tap({200, 240});
  // A list keeps its touches from the screen's watchers.
  EXPECT_EQ(log, (std::vector<std::string>{"click btn_cell1"}));
  // Cell 3 lies below the list's bottom edge: out of sight, out of touch.
  log.clear();
  // Each cell lies 110 below the one before, so the centre of cell 3 is at 350 - 330 = 20, under
  // the list's bottom edge at 100.
  EXPECT_LT(list->items()[3]->worldCentre().y, 100);
  tap(list->items()[3]->worldCentre());
  EXPECT_EQ(std::count(log.begin(), log.end(), "click btn_cell3"), 0);
}

TEST_F(ListTest, DraggingFromAButtonScrollsTheListAndCancelsTheButton) {
  std::vector<Widget::TouchEvent> events;
  list->items()[0]->require<Button>("btn_cell0").addTouchEventListener([&](Widget&, Widget::TouchEvent e) {
    events.push_back(e);
  });
  director->postTouch(Director::TouchPhase::Began, {200, 350});
  director->postTouch(Director::TouchPhase::Moved, {200, 355});  // under the threshold
  // The list takes the touch over here: the button gets Canceled in place of a second Moved.
  // Scrolling counts from this point, so the lift at 450 gives 450 - 380 = 70 and not 100.
  director->postTouch(Director::TouchPhase::Moved, {200, 380});
  director->postTouch(Director::TouchPhase::Moved, {200, 450});
  director->postTouch(Director::TouchPhase::Ended, {200, 450});
  director->frame(0);
  using E = Widget::TouchEvent;
  EXPECT_EQ(events, (std::vector<E>{E::Began, E::Moved, E::Canceled}));
  EXPECT_DOUBLE_EQ(list->scrollOffset(), 70);  // moved with the finger from the take-over
  EXPECT_EQ(std::count(log.begin(), log.end(), "click btn_cell0"), 0);
  // Scrolling stops at the ends.
  director->postTouch(Director::TouchPhase::Began, {200, 150});
  // A drag of 800 asks for far more than is left, and the offset stops at the maximum of 240. Cell
  // 4 then has its centre at 350 - 440 + 240 = 150, its lower edge flush with the list's.
  director->postTouch(Director::TouchPhase::Moved, {200, 950});
  director->postTouch(Director::TouchPhase::Ended, {200, 950});
  director->frame(0);
  EXPECT_DOUBLE_EQ(list->scrollOffset(), 240);
  EXPECT_EQ(list->items()[4]->worldCentre().y, 150);
}

TEST_F(ListTest, ADisabledListDisablesTheButtonsOfItsCellsAndStaysStill) {
  list->setEnabled(false);
  tap({200, 350});
  // The drag would scroll an enabled list by far more than the threshold, so an offset of 0 shows
  // that the list itself is off, not just its buttons.
  director->postTouch(Director::TouchPhase::Began, {200, 150});
  director->postTouch(Director::TouchPhase::Moved, {200, 350});
  director->postTouch(Director::TouchPhase::Ended, {200, 350});
  director->frame(0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "click btn_cell0"), 0);
  EXPECT_EQ(list->scrollOffset(), 0);
  list->setEnabled(true);
  log.clear();
  tap({200, 350});
  EXPECT_EQ(log, (std::vector<std::string>{"click btn_cell0"}));
}

TEST_F(ListTest, RemovingAllItemsEmptiesTheListAndScrollsBackToTheTop) {
  // Scrolled away from the top first, as otherwise the return to offset 0 would prove nothing.
  list->setScrollOffset(100);
  list->removeAllItems();
  EXPECT_EQ(list->itemCount(), 0u);
  EXPECT_EQ(list->scrollOffset(), 0);
  EXPECT_EQ(scene->find("btn_cell0"), nullptr);
  auto cell = ListItem::create();
  cell->setContentSize({100, 50});
  list->pushBackCustomItem(cell);
  // The new cell starts at the top again: 400 less half of its height of 50 is 375. Being narrower
  // than the list, it is centred across it, at x 200.
  EXPECT_EQ(cell->worldCentre(), (Vec2{200, 375}));
}

}  // namespace
}  // namespace mirelux::test
