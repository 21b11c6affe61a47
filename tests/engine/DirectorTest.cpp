/*
 * Checks how Director orders the work of a frame, switches screens, hands on keys and application
 * events, and reports failures. JournalScene writes its stage events to the list that journal
 * points to, which the fixture sets to its own events during a test, so comparing that list checks
 * the order of calls. Switches and posted events wait for the next frame, so a test asks first,
 * runs a frame and then looks. The last test does without the fixture, because it needs two
 * directors with handlers of their own.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/Application.h"
#include "engine/InstantActions.h"
#include "engine/PlatformFixture.h"

namespace mirelux::test {
namespace {

// Lets screens that are created by class name reach the list of the running test. It is null
// outside a DirectorTest, and note then writes nothing.
std::vector<std::string>* journal = nullptr;

// A screen that writes its stage events into the journal.
class JournalScene : public Scene {
 public:
  explicit JournalScene(std::string n) { setName(std::move(n)); }
  explicit JournalScene(const SceneClasses::Args& args) {
    // The first argument must hold a std::string: any_cast throws on a string literal, which is
    // stored as a const char pointer.
    setName("from args:" + std::any_cast<std::string>(args.at(0)));
  }
  JournalScene() { setName("default"); }
  void onEnter() override { note("enter"); }
  void onExit() override { note("exit"); }
  void onEnterTransitionDidFinish() override { note("shown"); }
  void onExitTransitionDidStart() override { note("leaving"); }
  void note(const std::string& what) {
    if (journal) journal->push_back(name() + " " + what);
  }
};

class DirectorTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    journal = &events;
  }
  void TearDown() override {
    // Cleared before the base class tears down, so that a screen leaving the stage then does not
    // add to the events.
    journal = nullptr;
    PlatformTest::TearDown();
  }
  std::vector<std::string> events;
};

TEST_F(DirectorTest, AnImmediateSwitchIsAppliedAtTheEndOfTheFrame) {
  auto a = std::make_shared<JournalScene>("A");
  director->runWithScene(a);
  // The request is only noted; the screen takes the stage in the frame below.
  EXPECT_EQ(director->runningScene(), nullptr);
  director->frame(0);
  EXPECT_EQ(director->runningScene(), a.get());
  auto b = std::make_shared<JournalScene>("B");
  director->replaceScene(b);
  director->frame(0);
  // Without a transition the old screen is gone before the new one enters, all within one frame.
  EXPECT_EQ(events, (std::vector<std::string>{"A enter", "A shown", "A leaving", "A exit", "B enter", "B shown"}));
  EXPECT_FALSE(a->isRunning());
}

TEST_F(DirectorTest, TheLeavingScreenExitsWhenItsTransitionEnds) {
  auto a = std::make_shared<JournalScene>("A");
  director->runWithScene(a);
  director->frame(0);
  events.clear();
  auto b = std::make_shared<JournalScene>("B");
  director->replaceScene(b, Transition::fade(1.0));
  director->frame(0);
  // Both screens are on the stage during the fade, so "A exit" and "B shown" are still to come.
  EXPECT_EQ(events, (std::vector<std::string>{"A leaving", "B enter"}));
  EXPECT_TRUE(director->inTransition());
  // The arriving screen counts as the running one from the start of the transition.
  EXPECT_EQ(director->runningScene(), b.get());
  // One frame short of the full second, so the old screen must still be there.
  run(59.0 / 60);
  EXPECT_TRUE(a->isRunning());
  run(1.0 / 60);
  EXPECT_EQ(events, (std::vector<std::string>{"A leaving", "B enter", "A exit", "B shown"}));
  EXPECT_FALSE(director->inTransition());
}

TEST_F(DirectorTest, ANewSwitchDuringATransitionFinishesTheRunningOneFirst) {
  auto a = std::make_shared<JournalScene>("A"), b = std::make_shared<JournalScene>("B"),
       c = std::make_shared<JournalScene>("C");
  director->runWithScene(a);
  director->frame(0);
  director->replaceScene(b, Transition::tiledFadeBottomLeft(1.5));
  director->frame(0);
  // A third of the way into the 1.5 s transition.
  run(0.5);
  events.clear();
  director->replaceScene(c, Transition::fade(1.0));
  director->frame(0);
  // The first two events close the running transition early, and the last two open the next. B has
  // not exited yet, since it is now the one fading out.
  EXPECT_EQ(events, (std::vector<std::string>{"A exit", "B shown", "B leaving", "C enter"}));
  run(1.0);
  EXPECT_FALSE(b->isRunning());
  EXPECT_EQ(director->runningScene(), c.get());
}

TEST_F(DirectorTest, ScreensAreEnteredByClassName) {
  Application app(*director);
  app.screenClasses().add<JournalScene>("JournalScene");
  // Without arguments the default constructor is used; the call below, with one, reaches the
  // constructor that takes Args.
  auto s = app.enterScene("JournalScene");
  EXPECT_EQ(s->name(), "default");
  auto t = app.enterScene("JournalScene", {std::string("x")}, Transition::fade(1));
  EXPECT_EQ(t->name(), "from args:x");
  director->frame(0);
  EXPECT_EQ(director->runningScene(), t.get());  // the later switch of the frame wins
  try {
    // An unknown name fails in the call itself, with no frame needed.
    app.enterScene("NoSuchView");
    FAIL();
  } catch (const PlatformError& e) {
    EXPECT_STREQ(e.what(), "no screen class named \"NoSuchView\" is registered");
  }
}

TEST_F(DirectorTest, BackgroundAndForegroundReachTheApplication) {
  // Constructing it on the director is enough for the posted events to reach it.
  struct App : Application {
    using Application::Application;
    void onEnterBackground() override { seen.push_back("background"); }
    void onEnterForeground() override {
      seen.push_back("foreground");
      // Thrown after the entry in seen, so the test can tell that the hook ran and that its error
      // was caught and reported.
      throw std::runtime_error("trouble");
    }
    std::vector<std::string> seen;
  } app(*director);
  // Both wait in order and are delivered by the one frame that follows.
  director->postEnterBackground();
  director->postEnterForeground();
  director->frame(0);
  EXPECT_EQ(app.seen, (std::vector<std::string>{"background", "foreground"}));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "trouble @ onEnterForeground");
}

TEST_F(DirectorTest, EachFrameRunsInputTimersHooksActionsThenTheSwitch) {
  auto a = std::make_shared<JournalScene>("A");
  director->runWithScene(a);
  director->frame(0);
  events.clear();
  a->setBackKeyHandler([&] { events.push_back("back"); });
  // A delay of 0 makes the timer due in the very next frame.
  director->scheduler().scheduleOnce(0, [&] { events.push_back("timer"); });
  director->addFrameHook([&](double) { events.push_back("hook"); });
  a->runAction(CallFunc::create([&] {
    events.push_back("action");
    // Asked for from inside an action, yet carried out in the same frame, because the switch is
    // the last step of a frame.
    director->replaceScene(std::make_shared<JournalScene>("B"));
  }));
  director->postBackKey();
  director->frame(1.0 / 60);
  EXPECT_EQ(events, (std::vector<std::string>{
                        "back",
                        "timer",
                        "hook",
                        "action",
                        "A leaving",
                        "A exit",
                        "B enter",
                        "B shown",
                    }));
}

TEST_F(DirectorTest, TheBackKeyGoesOnlyToNodesOnTheStage) {
  auto a = std::make_shared<JournalScene>("A");
  int backs = 0;
  auto offStage = Node::create();
  // This node is never added to a scene, so one key press must count 1 and not 2.
  offStage->setBackKeyHandler([&] { ++backs; });
  a->setBackKeyHandler([&] { ++backs; });
  director->runWithScene(a);
  director->frame(0);
  director->postBackKey();
  director->frame(0);
  EXPECT_EQ(backs, 1);
  // An empty handler removes the old one, and the count stays as it was.
  a->setBackKeyHandler(nullptr);
  director->postBackKey();
  director->frame(0);
  EXPECT_EQ(backs, 1);
}

// Every handler hears the key, the topmost first, down to one that takes it: the overlay's
// modal screen closes, and the screen and the overlay's nodes beneath it hear nothing.
TEST_F(DirectorTest, ABackKeyHandlerThatTakesTheKeyIsTheLastToHearIt) {
  auto a = std::make_shared<JournalScene>("A");
  director->runWithScene(a);
  director->frame(0);
  auto below = Node::create();
  auto modal = Node::create();
  auto above = Node::create();
  // The numbers set the order of hearing, highest first. The handlers are installed in a different
  // order below, so that order cannot be what decides.
  director->overlay().addChild(below, 1);
  director->overlay().addChild(modal, 2);
  director->overlay().addChild(above, 3);
  std::vector<std::string> heard;
  a->setBackKeyHandler([&] { heard.push_back("screen"); });
  below->setBackKeyHandler([&] { heard.push_back("below"); });
  above->setBackKeyHandler([&] { heard.push_back("above"); });
  struct Case {
    bool takes;
    std::vector<std::string> heard;
  };
  for (const Case& c : {Case{true, {"above", "modal"}}, Case{false, {"above", "modal", "below", "screen"}}}) {
    SCOPED_TRACE(c.takes ? "takes the key" : "passes it on");
    heard.clear();
    // Installed anew in each round, as the flag for taking the key is given together with the
    // handler.
    modal->setBackKeyHandler([&] { heard.push_back("modal"); }, c.takes);
    director->postBackKey();
    director->frame(0);
    EXPECT_EQ(heard, c.heard);
  }
  modal->setBackKeyHandler(nullptr, true);  // no handler takes nothing
  EXPECT_FALSE(modal->takesBackKey());
}

TEST_F(DirectorTest, TheVisibleHeightFollowsTheScreensAspect) {
  struct Case {
    Size frame;
    double height;
  };
  // The design width stays 750 and the height is scaled by the same factor: 450 × 800 gives 800 ×
  // 750 / 450, about 1333.3.
  for (Case c : {Case{{750, 1334}, 1334}, {{450, 800}, 800 * 750.0 / 450}, {{1080, 1920}, 1920 * 750.0 / 1080}}) {
    Director d(c.frame);
    EXPECT_DOUBLE_EQ(d.visibleSize().width, 750);
    EXPECT_DOUBLE_EQ(d.visibleSize().height, c.height);
    // Pixels count downwards from the top and design units upwards from the bottom, so the last
    // pixel corner maps to (750, 0).
    Vec2 bottomRight = d.pixelToDesign({c.frame.width, c.frame.height});
    EXPECT_NEAR(bottomRight.x, 750, 1e-9);
    EXPECT_NEAR(bottomRight.y, 0, 1e-9);
    EXPECT_DOUBLE_EQ(Scene::create(d.visibleSize())->contentSize().height, c.height);
  }
}

// A node that may outlive its director (a screen the game keeps, the host's panels)
// asks the director's lifetime before it touches the timers or the stage.
TEST_F(DirectorTest, ItsLifetimeEndsBeforeItsScreensGo) {
  auto d = std::make_unique<Director>();
  // Held weakly, so that watching the lifetime does not prolong it.
  const std::weak_ptr<const void> alive = d->lifetime();
  // Starts as true, so the test also fails if the screen is never destroyed.
  bool aliveWhenTheScreenWent = true;
  struct Watched : Scene {
    std::weak_ptr<const void> alive;
    bool* seen = nullptr;
    // Writes through seen without a check, so the pointer has to be set before the object goes.
    ~Watched() override { *seen = !alive.expired(); }
  };
  auto s = std::make_shared<Watched>();
  s->alive = alive;
  s->seen = &aliveWhenTheScreenWent;
  d->runWithScene(s);
  d->frame(0);
  s.reset();  // the director holds the only reference
  EXPECT_FALSE(alive.expired());
  // Two things happen here in a fixed order: the lifetime token expires, and then the screen is
  // destroyed and finds it expired.
  d.reset();
  EXPECT_TRUE(alive.expired());
  EXPECT_FALSE(aliveWhenTheScreenWent);
}

TEST_F(DirectorTest, ThePlatformNameDecidesTheAndroidVariant) {
  EXPECT_FALSE(director->isAndroid());
  // The name can be changed on a live director, and the answer follows at once.
  director->setPlatformName("android");
  EXPECT_TRUE(director->isAndroid());
}

// A node whose arrival on a stage fails.
class FailingEntry : public Node {
 public:
  void onEnter() override { throw std::runtime_error("entry failed"); }
};

// Each director reports to the handler its owner installed: what fails on one director's
// stage, timers or hooks reaches that handler only, and a node off every stage reports to
// standard error.
TEST(DirectorErrors, EachDirectorReportsToTheHandlerItsOwnerInstalled) {
  Director a, b;
  std::vector<std::string> seenA, seenB;
  a.errors().setHandler([&](const std::string& m, const std::string& w) { seenA.push_back(m + " @ " + w); });
  b.errors().setHandler([&](const std::string& m, const std::string& w) { seenB.push_back(m + " @ " + w); });

  auto entering = std::make_shared<FailingEntry>();
  entering->setName("entering");
  auto screenA = Scene::create();
  // The screen is not on a stage yet, so the node's onEnter fails only in the first frame of a,
  // and is reported there.
  screenA->addChild(entering);
  a.runWithScene(screenA);
  auto screenB = Scene::create();
  b.runWithScene(screenB);
  b.scheduler().scheduleOnce(0, [] { throw std::runtime_error("timer failed"); });
  const int hook = b.addFrameHook([](double) { throw std::runtime_error("hook failed"); });
  a.frame(0);
  b.frame(0);
  // Otherwise the hook would fail again in the second frame of b and add an entry to the list
  // checked below.
  b.removeFrameHook(hook);
  EXPECT_EQ(seenA, (std::vector<std::string>{"entry failed @ onEnter of \"entering\""}));
  // The timer comes first because timers run before hooks within a frame.
  EXPECT_EQ(seenB, (std::vector<std::string>{"timer failed @ a timer", "hook failed @ a frame hook"}));

  // A node that arrives later, and an action, report to the stage they are on.
  seenA.clear();
  seenB.clear();
  auto late = std::make_shared<FailingEntry>();
  late->setName("late");
  // This screen is already on the stage, so the entry fails during the call. The node stays in
  // place all the same, and its action runs in the next frame.
  screenB->addChild(late);
  late->runAction(CallFunc::create([] { throw std::runtime_error("action failed"); }));
  b.frame(0);
  EXPECT_TRUE(seenA.empty());
  EXPECT_EQ(seenB, (std::vector<std::string>{"entry failed @ onEnter of \"late\"",
                                             "action failed @ an action of node \"late\""}));

  // Off every stage there is no director to hear it: standard error.
  auto alone = std::make_shared<FailingEntry>();
  // Compares addresses: it must be the very same reporter, not just one that behaves alike.
  EXPECT_EQ(&alone->errors(), &ErrorReporter::standardError());
  EXPECT_EQ(&late->errors(), &b.errors());
}

}  // namespace
}  // namespace mirelux::test
