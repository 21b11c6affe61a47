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
    dialogs = DialogStack::create();
    dialogs->setContentSize(scene->contentSize());
    scene->addChild(dialogs, DialogStack::Z);
    director->runWithScene(scene);
    director->frame(0);
  }
  std::shared_ptr<Button> button(const std::string& name, Vec2 at) {
    auto b = Button::create("blue.png");  // 100 × 100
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
  dialogs->push(dialog("first"), {false, nullptr, "", nullptr, [&] { closed.push_back("first"); }});
  dialogs->push(dialog("second"), {false, nullptr, "", nullptr, [&] { closed.push_back("second"); }});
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

}  // namespace
}  // namespace mirelux::test
