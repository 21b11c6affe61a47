/*
 * Plays the host screens that lie over the game: login, profile, mail, pet book and toasts. The
 * tests start a fresh run, go to the main island and then open a screen, either by tapping a
 * button of the game or by calling run.panels() directly. Results are read back from the list of
 * open screens, from named nodes, from the console and from the game's data. Counters raised by
 * the closing callbacks show that a screen reports its end exactly once.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/scenes/MainIsland.h"
#include "app/scenes/OwnIsland.h"
#include "core/DataManager.h"
#include "engine/Sprite.h"
#include "engine/Text.h"
#include "screens/ScreenTestSupport.h"
#include "screens/ScreenshotCompare.h"

namespace mirelux::test {
namespace {

using Call = Audio::Call;

// Puts the text of every login answer in brackets, in the order logged, so that an empty answer
// still counts: two of them give "[][]", and no answer gives an empty string. The prefix is 14
// characters long, which is where substr starts.
std::string answersLogged(const GameRun& run) {
  std::string out;
  for (const auto& l : run.console.lines)
    if (l.rfind("login answer: ", 0) == 0) out += "[" + l.substr(14) + "]";
  return out;
}

TEST(DesktopHostLogin, LoggingInSetsTheStatusGivesTheDaysRewardOnceAndAnswers) {
  GameRun run(freshOptions(returning()));
  toMainIsland(run);
  run.script("tap btn_Zone");
  ASSERT_EQ(run.panels().openScreens(), std::vector<std::string>{"host_login"});
  run.script("tap host_btn_login");
  EXPECT_TRUE(run.panels().openScreens().empty());
  EXPECT_EQ(run.registry().bridge.userLoginStatus(), 1);
  EXPECT_EQ(run.registry().GM.GoldCount, 300) << "the day's sign-in reward";
  EXPECT_EQ(answersLogged(run), "[]") << "answered with empty text";

  // Logged in, the zone opens the profile; closing it answers again, with no second reward.
  run.script("tap btn_Zone");
  ASSERT_EQ(run.panels().openScreens(), std::vector<std::string>{"host_profile"});
  EXPECT_EQ(run.node<Text>("host_player").getString(), "Islander");
  EXPECT_EQ(run.node<Text>("host_gold").getString(), "300");
  EXPECT_EQ(run.node<Text>("host_pets").getString(), "Pets met: 0 / 22");
  run.script("tap host_btn_close");
  EXPECT_EQ(answersLogged(run), "[][]");
  EXPECT_EQ(run.registry().GM.GoldCount, 300);
}

TEST(DesktopHostLogin, ClosingWithoutLoggingInAnswersEmptyAndStaysLoggedOut) {
  GameRun run(freshOptions(returning()));
  toMainIsland(run);
  run.script("tap btn_Zone\ntap host_btn_close");
  EXPECT_TRUE(run.panels().openScreens().empty());
  EXPECT_EQ(run.registry().bridge.userLoginStatus(), 0);
  EXPECT_EQ(run.registry().GM.GoldCount, 0);
  EXPECT_EQ(answersLogged(run), "[]");
}

TEST(DesktopHostLogin, AnswersWithTheScriptsHostStateWhichReplacesTheGame) {
  auto o = freshOptions(returning());
  const auto stateFile = o.dataDir / "host-state.json";
  std::ofstream(stateFile) << R"({"gold": 1234, "pets": [{"petId": 3, "petState": 2}]})";
  GameRun run(o);
  toMainIsland(run);
  // The state is named before the login because the answer to the login is what brings it into the
  // game.
  run.script("host-state " + stateFile.string() + "\ntap btn_Zone\ntap host_btn_login");
  ASSERT_EQ(run.registry().GM.PetsData.size(), 1u);
  EXPECT_EQ(run.registry().GM.PetsData[0].petId, 3);
  EXPECT_TRUE(run.panels().openScreens().empty());
  run.script("tap btn_Zone");
  // Pet 3 came with petState 2, the value that counts as met, so the profile now says 1.
  EXPECT_EQ(run.node<Text>("host_pets").getString(), "Pets met: 1 / 22");
}

// While a host screen shows, nothing of the game beneath takes a touch, the swipe included.
TEST(DesktopHostPanels, AScreenIsModalUntilClosed) {
  GameRun run(freshOptions(returning()));
  toMainIsland(run);
  auto* island = run.screen<MainIsland>();
  run.script("login on\ntap btn_Mail");
  // Cleared after the mail has opened, so that the empty record below speaks only of the touches
  // that follow.
  run.audio().clearRecord();
  run.script("tap 150 1160\ntap 165 790\nswipe 700 200 100 200");  // the airship, the shop, a swipe
  EXPECT_EQ(run.running(), island);
  EXPECT_EQ(run.audio().record().size(), 0u);
  EXPECT_EQ(run.panels().openScreens(), std::vector<std::string>{"host_mail"});
  // The map button answers as soon as the screen is closed, so it was the screen that held the
  // touches back.
  run.script("tap host_btn_close\ntap btn_map");
  EXPECT_NE(run.running(), island);
}

// The back key (Escape on a desktop) closes the top host screen as its close button does,
// and nothing else: the own island beneath stays, the screen under the top one stays open.
TEST(DesktopHostPanels, TheBackKeyClosesTheTopScreenOnlyAndNotTheIslandBeneath) {
  GameRun run(freshOptions(returning()));
  toMainIsland(run);
  // The swipe to the left leads to the own island, and the wait lets the change of scene finish
  // before the running scene is read.
  run.script("login on\nswipe 500 300 300 300\nwait 1.2");
  Scene* own = run.running();
  ASSERT_NE(dynamic_cast<OwnIsland*>(own), nullptr);
  run.script("tap btn_book");
  int mailClosed = 0;
  // Opened by a direct call, since the pet book already covers the island's buttons. The list of
  // open screens runs from the bottom to the top, so the mail comes last.
  run.panels().showPanel(DesktopHostUi::Panel::Mail, [&] { ++mailClosed; });
  ASSERT_EQ(run.panels().openScreens(), (std::vector<std::string>{"host_petbook", "host_mail"}));
  // The wait gives a wrongly started change of scene time to finish, so that it would show in the
  // check of the running scene.
  run.script("back\nwait 1.2");
  EXPECT_EQ(mailClosed, 1);
  EXPECT_EQ(run.panels().openScreens(), std::vector<std::string>{"host_petbook"});
  EXPECT_EQ(run.running(), own) << "the key reached the island beneath";
  run.script("back\nwait 1.2");
  EXPECT_TRUE(run.panels().openScreens().empty());
  EXPECT_TRUE(run.console.contains("OwnIsland>>>>>pet book closed"));
  EXPECT_EQ(run.running(), own);
  run.script("back\nwait 1.2");  // nothing open over it: the island's own back key
  EXPECT_NE(run.running(), own);
}

TEST(DesktopHostPanels, EachPanelRunsItsCallbackOnceWhenClosed) {
  GameRun run(freshOptions(returning()));
  toMainIsland(run);
  using P = DesktopHostUi::Panel;
  struct Case {
    P panel;
    const char* name;
  };
  // All the panels share one run, so each must be closed before the next opens, or the list would
  // hold two names.
  for (Case c : {Case{P::Community, "host_community"},
                 {P::Visitors, "host_visitors"},
                 {P::Mail, "host_mail"},
                 {P::About, "host_about"}}) {
    SCOPED_TRACE(c.name);
    int closed = 0;
    run.panels().showPanel(c.panel, [&] { ++closed; });
    EXPECT_EQ(run.panels().openScreens(), std::vector<std::string>{c.name});
    EXPECT_EQ(closed, 0);
    // The second tap comes when the screen has gone already and must not run the callback again.
    run.script("tap host_btn_close\ntap 375 200");
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(run.panels().openScreens().empty());
  }
}

TEST(DesktopHostPanels, PetBookShowsMetPetsInColourWithNamesAndTheOthersAsSilhouettes) {
  GameRun run(freshOptions(returning()));
  toMainIsland(run);
  // A list of the test's own, handed over as text below. Pets 5 and 17 get state 2, which makes
  // the count 2 of 22.
  auto list = run.registry().dataManager->getPetList();
  for (auto& pet : list)
    if (pet["petId"] == 5 || pet["petId"] == 17) pet["petState"] = 2;
  list[0]["petState"] = 1;  // a state from the host other than 2 counts as not met
  int closed = 0;
  run.panels().showPetBook(list.dump(), [&] { ++closed; });
  ASSERT_EQ(run.panels().openScreens(), std::vector<std::string>{"host_petbook"});
  EXPECT_EQ(run.node<Text>("host_petbook_count").getString(), "2 / 22");
  for (int id = 1; id <= 22; ++id) {
    SCOPED_TRACE(id);
    auto& cell = run.node<Sprite>("host_pet_" + std::to_string(id));
    // A cell holds its picture first and its name second; the size is asserted before the two are
    // taken by index.
    ASSERT_EQ(cell.children().size(), 2u);
    auto* picture = dynamic_cast<Sprite*>(cell.children()[0].get());
    auto* name = dynamic_cast<Text*>(cell.children()[1].get());
    ASSERT_TRUE(picture && name);
    const bool met = id == 5 || id == 17;
    const std::string still = "pet_" + std::to_string(id) + ".png";
    EXPECT_EQ(picture->pictureName(), met ? still : "pet_" + std::to_string(id) + "_shadow.png");
    EXPECT_EQ(name->getString(), met ? run.registry().tables.PetsTable.at(id).raw["petName"].get<std::string>() : "?");
  }
  const auto shot = std::filesystem::path(MIRELUX_BUILD_DIR) / "test-output" / "screens" / "petbook.png";
  run.script("screenshot " + shot.string());
  EXPECT_EQ(compareWithReference(shot, "host-petbook.png"), "");
  run.script("tap host_btn_close");
  EXPECT_EQ(closed, 1);
}

TEST(DesktopHostPanels, PetBookOfABrokenListIsEmptyButStillCloses) {
  GameRun run(freshOptions(returning()));
  toMainIsland(run);
  int closed = 0;
  run.panels().showPetBook("not json", [&] { ++closed; });
  // The total is 0 too, not 22: nothing is taken from a text that does not parse.
  EXPECT_EQ(run.node<Text>("host_petbook_count").getString(), "0 / 0");
  run.script("tap host_btn_close");
  EXPECT_EQ(closed, 1);
}

TEST(DesktopHostPanels, ToastShowsForTwoSecondsAndANewOneReplacesIt) {
  GameRun run(freshOptions(returning()));
  toMainIsland(run);
  run.panels().showToast("first");
  run.script("wait 1");
  run.panels().showToast("second");
  EXPECT_EQ(run.node<Text>("host_toast_text").getString(), "second");
  // The second toast has its own two seconds. At 1.9 s it still shows, although the first one's
  // time ran out 0.9 s ago; 0.15 s more makes 2.05 s, and it is gone.
  run.script("wait 1.9");
  ASSERT_NE(run.visible(DesktopHostPanels::TOAST), nullptr);
  run.script("wait 0.15");
  EXPECT_EQ(run.visible(DesktopHostPanels::TOAST), nullptr);
  // A toast takes no touches: the island beneath answers.
  run.panels().showToast("third");
  run.script("tap btn_map");
  // The button's sound, played once, is the proof that the tap went through the toast.
  EXPECT_EQ(run.sounds(Call::PlayEffect, "btn.wav"), 1u);
}

TEST(DesktopHostPanels, AToastsTextStaysInsideItsPill) {
  GameRun run(freshOptions(returning()));
  toMainIsland(run);
  for (const char* message : {"+6 gold", "Pets come by in a while: check back soon",
                              "The game could not be saved; it tries again at the next change"}) {
    SCOPED_TRACE(message);
    run.panels().showToast(message);
    // Pill and label are looked up again for each message, because a new toast replaces the one
    // before.
    const Node* pill = run.visible(DesktopHostPanels::TOAST);
    ASSERT_NE(pill, nullptr);
    const auto& label = run.node<Text>("host_toast_text");
    // Both boxes are taken in world points, so that any scale or shift of a parent node counts and
    // the two can be compared directly.
    const Rect box = pill->nodeToWorldTransform().bounds({0, 0, pill->contentSize().width, pill->contentSize().height});
    const Rect words =
        label.nodeToWorldTransform().bounds({0, 0, label.contentSize().width, label.contentSize().height});
    EXPECT_GE(words.x, box.x) << "the text starts inside the pill";
    EXPECT_LE(words.x + words.width, box.x + box.width) << "and ends inside it";
    EXPECT_GE(label.fontSize(), 24);
    // If the label were squeezed to fit the pill, its world width would be smaller than its own
    // width. Together with the least font size of 24, this means that a long message has to be
    // fitted in some other way.
    EXPECT_NEAR(words.width, label.contentSize().width, 0.01) << "the text keeps its own width";
  }
}

}  // namespace
}  // namespace mirelux::test
