// The dialog stack on a small fixture screen: what is on top, who gets the touches, the
// dimmer, tapping outside and the back key.
#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/DialogStack.h"
#include "engine/Panel.h"
#include "engine/PlatformFixture.h"

namespace mirelux::test {
namespace {

class DialogStackTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    scene = Scene::create();
    scene->addChild(button("btn_screen", {375, 300}));
    scene->addTouchWatcher({[this](const Touch&) { log.push_back("swipe heard"); }, nullptr, nullptr, nullptr});
    dialogs = DialogStack::create(res());
    dialogs->setContentSize(scene->contentSize());
    scene->addChild(dialogs, DialogStack::Z);
    director->runWithScene(scene);
    director->frame(0);
  }
  std::shared_ptr<Button> button(const std::string& name, Vec2 at) {
    auto b = Button::create(res(), "blue.png");  // 100 × 100
    b->setName(name);
    b->setPosition(at);
    b->addClickEventListener([this, name](Widget&) { log.push_back("click " + name); });
    return b;
  }
  // A 400 × 400 dialog centred at (375, 667) holding one button at its middle.
  std::shared_ptr<Node> dialog(const std::string& name) {
    auto d = Node::create();
    d->setName(name);
    d->setContentSize({400, 400});
    d->setAnchor({0.5, 0.5});
    d->setPosition(375, 667);
    d->addChild(button("btn_" + name, {200, 200}));
    return d;
  }
  static DialogStack::Options closing(std::function<void()> onClosed) {
    DialogStack::Options o;
    o.onClosed = std::move(onClosed);
    return o;
  }
  ScenePtr scene;
  std::shared_ptr<DialogStack> dialogs;
  std::vector<std::string> log;
};

TEST_F(DialogStackTest, OnlyTheTopDialogTakesTouches) {
  tap({375, 300});
  EXPECT_EQ(log, (std::vector<std::string>{"swipe heard", "click btn_screen"}));

  auto first = dialog("first"), second = dialog("second");
  second->setPositionY(600);
  dialogs->push(first);
  log.clear();
  tap({375, 300});  // the screen's button, under the dimmer
  tap({375, 667});
  EXPECT_EQ(log, (std::vector<std::string>{"click btn_first"}));

  dialogs->push(second);
  EXPECT_EQ(dialogs->top(), second.get());
  log.clear();
  tap({375, 600});
  tap({375, 700});  // on first's button, which lies beneath second's dimmer
  EXPECT_EQ(log, (std::vector<std::string>{"click btn_second"}));
}

TEST_F(DialogStackTest, PopAndBackCloseTheTopOneAtATimeAndSayWhenNoneIsOpen) {
  std::vector<std::string> closed;
  dialogs->push(dialog("first"), closing([&] { closed.push_back("first"); }));
  dialogs->push(dialog("second"), closing([&] { closed.push_back("second"); }));
  EXPECT_TRUE(dialogs->handleBack());
  EXPECT_EQ(dialogs->size(), 1u);
  EXPECT_TRUE(dialogs->pop());
  EXPECT_FALSE(dialogs->handleBack());
  EXPECT_EQ(closed, (std::vector<std::string>{"second", "first"}));
  EXPECT_EQ(scene->find("dialog_dimmer"), nullptr);
  log.clear();
  tap({375, 300});
  EXPECT_EQ(log, (std::vector<std::string>{"swipe heard", "click btn_screen"}));
}

TEST_F(DialogStackTest, ATapOutsideClosesOnlyWhereTheDialogAsksForIt) {
  struct Case {
    bool closeOnOutsideTap;
    Vec2 at;
    bool closes;
  };
  for (const Case& c : std::vector<Case>{{true, {375, 1200}, true},
                                         {true, {375, 800}, false},  // inside the dialog's box, on no button
                                         {false, {375, 1200}, false}}) {
    dialogs->clear();
    DialogStack::Options o;
    o.closeOnOutsideTap = c.closeOnOutsideTap;
    dialogs->push(dialog("d"), o);
    tap(c.at);
    EXPECT_EQ(dialogs->empty(), c.closes) << c.at.y << " " << c.closeOnOutsideTap;
  }
  // A swipe that starts outside is no tap.
  dialogs->clear();
  DialogStack::Options o;
  o.closeOnOutsideTap = true;
  dialogs->push(dialog("d"), o);
  director->postTouch(Director::TouchPhase::Began, {100, 1200});
  director->frame(0);
  director->postTouch(Director::TouchPhase::Moved, {300, 1200});
  director->frame(0);
  director->postTouch(Director::TouchPhase::Ended, {300, 1200});
  director->frame(0);
  EXPECT_EQ(dialogs->size(), 1u);
}

TEST_F(DialogStackTest, TheDimmerCoversTheScreenInTheDimColourOrThePictureGiven) {
  dialogs->push(dialog("d"));
  auto* dimmer = dynamic_cast<Panel*>(scene->find("dialog_dimmer"));
  ASSERT_NE(dimmer, nullptr);
  EXPECT_EQ(dimmer->contentSize(), scene->contentSize());
  EXPECT_EQ(dimmer->backgroundColor(), DialogStack::DIM);
  DialogStack::Options o;
  o.dimmerPicture = "green.png";
  dialogs->replaceTop(dialog("notice"), o);
  EXPECT_EQ(dialogs->size(), 1u);
  dimmer = dynamic_cast<Panel*>(scene->find("dialog_dimmer"));
  ASSERT_NE(dimmer, nullptr);
  EXPECT_EQ(dimmer->backgroundImage(), "green.png");
  EXPECT_EQ(scene->find("d"), nullptr);
  EXPECT_NE(scene->find("notice"), nullptr);
}

TEST_F(DialogStackTest, ADialogMayCloseItselfFromItsOwnButton) {
  auto d = dialog("d");
  dynamic_cast<Button*>(d->find("btn_d"))->addClickEventListener([&](Widget&) { dialogs->remove(d.get()); });
  dialogs->push(d);
  tap({375, 667});
  EXPECT_TRUE(dialogs->empty());
  EXPECT_TRUE(errors.empty());
}

// A dialog that is not modal has no dimmer: what it misses goes on to the screen, its
// buttons and its swipe watchers, and to an older dialog beneath it.
TEST_F(DialogStackTest, ADialogThatIsNotModalLetsTheTouchesAroundItThrough) {
  DialogStack::Options loose;
  loose.modal = false;
  auto panel = dialog("panel");
  panel->setPositionY(900);  // 700 … 1100, clear of the screen's button
  dialogs->push(panel, loose);
  EXPECT_EQ(scene->find("dialog_dimmer"), nullptr);
  tap({375, 300});
  tap({375, 900});
  EXPECT_EQ(log, (std::vector<std::string>{"swipe heard", "click btn_screen", "swipe heard", "click btn_panel"}));

  // Over a modal dialog, the touches it misses meet that dialog's dimmer.
  dialogs->clear();
  auto modal = dialog("modal");
  modal->setPositionY(400);  // 200 … 600
  dialogs->push(modal);
  dialogs->push(dialog("panel"), loose);
  log.clear();
  tap({375, 400});  // the modal dialog's button, beside the panel
  tap({375, 300});  // the screen's button, under the modal dimmer
  tap({375, 667});
  EXPECT_EQ(log, (std::vector<std::string>{"click btn_modal", "click btn_panel"}));

  DialogStack::Options both = loose;
  both.closeOnOutsideTap = true;
  EXPECT_THROW(dialogs->push(dialog("bad"), both), PlatformError);
  EXPECT_EQ(dialogs->size(), 2u);
}

// A modal dialog may name nodes beneath it that stay live: touches on them go through the
// dimmer (also in a small button's padded box); the rest of the screen stays shut out.
TEST_F(DialogStackTest, NodesNamedLiveBeneathADialogStillTakeTouches) {
  auto tab = button("btn_tab", {375, 100});
  tab->setScale(0.5);  // 50 × 50: padded to the minimum target
  scene->addChild(tab);
  auto region = Node::create();  // a box of the screen holding the tab, named as a whole
  region->setContentSize({200, 200});
  region->setPosition(600, 1000);
  region->addChild(button("btn_inregion", {100, 100}));
  scene->addChild(region);

  struct Case {
    const char* what;
    Vec2 at;
    std::vector<std::string> heard;
  };
  DialogStack::Options o;
  o.liveBeneath = {tab.get(), region.get()};
  dialogs->push(dialog("d"), o);
  for (const Case& c : std::vector<Case>{
           {"the tab", {375, 100}, {"swipe heard", "click btn_tab"}},
           {"the tab's padding", {375, 135}, {"swipe heard", "click btn_tab"}},
           {"a button in the named box", {700, 1100}, {"swipe heard", "click btn_inregion"}},
           {"the screen's button, not named", {375, 300}, {}},
           {"the dialog", {375, 667}, {"click btn_d"}},
       }) {
    log.clear();
    tap(c.at);
    EXPECT_EQ(log, c.heard) << c.what;
  }
  // A hidden node is not live, and one that has gone is skipped.
  tab->setVisible(false);
  region->removeFromParent();
  region.reset();
  log.clear();
  tap({375, 100});
  tap({700, 1100});
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(errors.empty());
}

// Dialogs of a higher layer stay above those opened later on a lower one; the back key
// closes the topmost first.
TEST_F(DialogStackTest, AHigherLayerStaysOnTopWhateverWasOpenedAfterIt) {
  std::vector<std::string> closed;
  DialogStack::Options panelOptions;
  panelOptions.modal = false;
  panelOptions.layer = 1;
  panelOptions.onClosed = [&] { closed.push_back("panel"); };
  auto panel = dialog("panel");
  panel->setPositionY(900);
  dialogs->push(panel, panelOptions);
  auto choice = dialog("choice");
  choice->setPositionY(400);
  dialogs->push(choice, closing([&] { closed.push_back("choice"); }));

  EXPECT_EQ(dialogs->top(), panel.get());
  EXPECT_GT(panel->localZOrder(), choice->localZOrder());
  tap({375, 900});
  tap({375, 400});
  tap({375, 300});
  EXPECT_EQ(log, (std::vector<std::string>{"click btn_panel", "click btn_choice"}));

  // A second panel of the same layer goes above the first.
  auto newer = dialog("newer");
  dialogs->push(newer, panelOptions);
  EXPECT_EQ(dialogs->top(), newer.get());
  EXPECT_TRUE(dialogs->handleBack());
  EXPECT_TRUE(dialogs->handleBack());
  EXPECT_EQ(dialogs->top(), choice.get());
  EXPECT_TRUE(dialogs->handleBack());
  EXPECT_FALSE(dialogs->handleBack());
  EXPECT_EQ(closed, (std::vector<std::string>{"panel", "panel", "choice"}));
}

}  // namespace
}  // namespace mirelux::test
