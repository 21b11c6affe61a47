/*
 * Plays the main island through scripted taps, swipes, waits and key presses, and checks what
 * shows, what sounds and what is saved. A test picks its options (saved settings, system, frame
 * size), builds a GameRun from them, brings it to the island with toMainIsland and then reads
 * nodes, the audio record, the registry, the host panels and the side files. Sound counts cover
 * the whole run unless clearRecord has been called in between. Where saved state has to outlive a
 * game, two runs are built from the same options, the first in its own block so that it has ended
 * before the second begins.
 */
#include <gtest/gtest.h>

#include "core/NoticePlan.h"
#include "core/Preferences.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "app/layer/LeadLayer.h"
#include "app/scenes/MainIsland.h"
#include "app/scenes/MapScene.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/Panel.h"
#include "engine/Sprite.h"
#include "screens/ScreenTestSupport.h"

namespace mirelux::test {
namespace {

using Call = Audio::Call;

// ---------------------------------------------------------------- the guide

TEST(MainIslandGuide, FirstStartShowsTheGuidePanelByPanelAndTheMusicWaitsForItsEnd) {
  struct Case {
    bool android;
    // In the order in which the guide shows them.
    std::vector<std::string> panels;
  };
  // Android's guide has two steps instead of four; the mail button that "Panel_Mail" would go with
  // is hidden there, as the variant test below checks.
  for (const Case& c : {Case{false, {"Panel_Shop", "Panel_Mail", "Panel_Warehouse", "Panel_Community"}},
                        Case{true, {"Panel_Shop", "Panel_Warehouse"}}}) {
    SCOPED_TRACE(c.android ? "android" : "desktop");
    auto o = freshOptions();
    o.android = c.android;
    GameRun run(o);
    toMainIsland(run);
    auto* island = run.screen<MainIsland>();
    ASSERT_NE(island, nullptr);
    ASSERT_TRUE(island->isLead());
    // Marked as shown at once, so it never shows again even if the game ends now.
    EXPECT_EQ(run.sideFile("firstlogindata.txt").value("firstLogin", 0), 1);
    // Each round checks that the due panel alone is visible, then taps the same spot to move on.
    // On the desktop that is four rounds, on Android two.
    for (size_t i = 0; i < c.panels.size(); ++i) {
      for (const char* p : LeadLayer::PANELS)
        EXPECT_EQ(run.node<Panel>(p).isVisible(), c.panels[i] == p) << p << " while " << c.panels[i] << " is due";
      EXPECT_EQ(run.sounds(Call::PlayMusic), 0u) << "music under the guide";
      // A tap on the island beneath the guide does nothing: the panel takes it.
      run.script("tap 165 790");
      if (i + 1 < c.panels.size()) {
        // The last panel has no successor to compare with; ended() after the loop covers that tap.
        EXPECT_EQ(island->leadLayer()->showing(), c.panels[i + 1]);
      }
    }
    EXPECT_TRUE(island->leadLayer()->ended());
    for (const char* p : LeadLayer::PANELS) EXPECT_FALSE(run.node<Panel>(p).isVisible()) << p;
    EXPECT_EQ(run.sounds(Call::PlayMusic, "ocean.wav"), 1u) << "the music starts with the end of the guide";
    // Counted over all the taps on the guide, so a single one that fell through to a button would
    // show up here.
    EXPECT_EQ(run.sounds(Call::PlayEffect, "btn.wav"), 0u) << "the island under the guide reacted";
    // The spent guide takes no more touches: the shop's button answers now (the login panel).
    run.script("tap btn_Shop");
    // Nobody has logged in during this run, so a working shop button shows as the login panel
    // rather than the shop.
    EXPECT_EQ(run.panels().openScreens(), std::vector<std::string>{"host_login"});
  }
}

// The end of the guide is a second place where the music can start, besides the island's creation,
// and it has to heed the saved switch too.
TEST(MainIslandGuide, MusicSwitchedOffBeforeTheGuideEndsStaysOff) {
  auto o = freshOptions({.music = false, .sound = {}, .firstLogin = {}, .flag = {}});
  GameRun run(o);
  toMainIsland(run);
  ASSERT_TRUE(run.screen<MainIsland>()->isLead());
  // The desktop's four panels, tapped in the order they come up; a panel tapped out of turn would
  // not be visible yet.
  run.script("tap Panel_Shop\ntap Panel_Mail\ntap Panel_Warehouse\ntap Panel_Community");
  EXPECT_TRUE(run.screen<MainIsland>()->leadLayer()->ended());
  EXPECT_EQ(run.sounds(Call::PlayMusic), 0u);
}

TEST(MainIslandGuide, ShownOncePerInstallationEvenWhenLeftHalfway) {
  // Shared by both runs: the second has to find the first-login mark that the first one saved.
  auto o = freshOptions();
  {
    GameRun run(o);
    toMainIsland(run);
    // One panel of four is done, so the mark cannot depend on the guide reaching its end.
    run.script("tap Panel_Shop");  // the game ends here, in the middle of the guide
  }
  GameRun again(o);
  toMainIsland(again);
  auto* island = again.screen<MainIsland>();
  ASSERT_NE(island, nullptr);
  EXPECT_FALSE(island->isLead());
  EXPECT_EQ(island->leadLayer(), nullptr);
  EXPECT_EQ(again.sounds(Call::PlayMusic, "ocean.wav"), 1u) << "no guide: the music starts at creation";
}

// ---------------------------------------------------------------- music and switches

TEST(MainIslandMusic, StartsAtCreationOnlyWhileTheMusicIsOnAndTheNoteTurnsWithIt) {
  for (bool music : {true, false}) {
    SCOPED_TRACE(music ? "music on" : "music off");
    auto s = returning();
    s.music = music;
    GameRun run(freshOptions(s));
    toMainIsland(run);
    EXPECT_EQ(run.sounds(Call::PlayMusic, "ocean.wav"), music ? 1u : 0u);
    EXPECT_EQ(run.node<Button>("btn_musicSwitch").normalPicture(), music ? "musicOn.png" : "musicOff.png");
    auto& note = run.node<Sprite>("Sp_note");
    // The note has been turning since the island was made, so the turn is measured from here and
    // not from zero.
    const double before = note.rotation();
    run.script("wait 0.75");
    // 90 degrees in 0.75 s is 120 degrees a second, a full turn in 3 s. The tolerance of 2 degrees
    // is a sixtieth of a second at that speed.
    EXPECT_NEAR(note.rotation() - before, music ? 90.0 : 0.0, 2.0);
  }
}

TEST(MainIslandMusic, MusicSwitchStopsAndRestartsTheSeaAndTheNote) {
  auto s = returning();
  s.flag = 1;  // the corner is open, so the switches take taps
  GameRun run(freshOptions(s));
  toMainIsland(run);
  // Drops the music's start at creation, so that the record checked below holds just what the tap
  // causes.
  run.audio().clearRecord();
  auto& note = run.node<Sprite>("Sp_note");

  run.script("tap btn_musicSwitch");
  EXPECT_FALSE(run.registry().MusicData->music);
  // The fallback is the opposite of the expected value, so a missing key fails the check as well
  // as a wrong one. The other side file checks here work the same way.
  EXPECT_EQ(run.sideFile("musicdata.txt").value("music", true), false);
  // Exactly one call: no pause beside the stop, and no button sound for this first tap.
  ASSERT_EQ(run.audio().record().size(), 1u);
  EXPECT_EQ(run.audio().record()[0].call, Call::StopMusic);
  EXPECT_EQ(run.audio().musicName(), "") << "the track is released";
  EXPECT_EQ(run.node<Button>("btn_musicSwitch").normalPicture(), "musicOff.png");
  EXPECT_EQ(run.node<Button>("btn_musicSwitch").pressedPicture(), "musicOff.png");
  const double stoppedAt = note.rotation();
  run.script("wait 1");
  // Compared exactly, without a tolerance: even a sliver of further turning fails.
  EXPECT_EQ(note.rotation(), stoppedAt) << "the note stands where it stopped";

  run.audio().clearRecord();
  run.script("tap btn_musicSwitch");
  EXPECT_TRUE(run.registry().MusicData->music);
  EXPECT_EQ(run.sideFile("musicdata.txt").value("music", false), true);
  // Switching on both resumes and plays: the stop released the track, so it has to be started by
  // name again, and looping.
  EXPECT_EQ(run.sounds(Call::ResumeMusic), 1u);
  EXPECT_EQ(run.sounds(Call::PlayMusic, "ocean.wav"), 1u);
  // The last call on record has to be the looping one; a call added after the play would break
  // this line.
  EXPECT_TRUE(run.audio().record().back().loop);
  EXPECT_TRUE(run.audio().isBackgroundMusicPlaying());
  EXPECT_EQ(run.node<Button>("btn_musicSwitch").normalPicture(), "musicOn.png");
  run.script("wait 0.75");
  // Measured from the angle at which it stopped: the note goes on from there and does not jump
  // back to its start.
  EXPECT_NEAR(note.rotation() - stoppedAt, 90.0, 2.0);
  // The record was cleared before the second tap, so this covers that tap alone; the first is
  // covered by the record's size of one above.
  EXPECT_EQ(run.sounds(Call::PlayEffect, "btn.wav"), 0u) << "the switches make no button sound";
}

TEST(MainIslandMusic, SoundSwitchSilencesEveryButtonButNotTheMusic) {
  auto s = returning();
  // Opens the corner from the start, as a closed one would ignore the tap on the sound switch.
  s.flag = 1;
  GameRun run(freshOptions(s));
  toMainIsland(run);
  run.script("tap btn_soundSwitch");
  EXPECT_FALSE(run.registry().MusicData->sound);
  EXPECT_EQ(run.sideFile("musicdata.txt").value("sound", true), false);
  EXPECT_EQ(run.node<Button>("btn_soundSwitch").normalPicture(), "soundOff.png");
  EXPECT_TRUE(run.audio().isBackgroundMusicPlaying());

  // Each host screen is closed again before the next button is tapped. Logging in first lets
  // "btn_Zone" open the profile instead of the login.
  run.script(
      "login on\ntap btn_Community\ntap host_btn_close\ntap btn_Zone\ntap host_btn_close\ntap btn_Visitor\n"
      "tap host_btn_close\ntap btn_Mail\ntap host_btn_close\ntap btn_map");
  EXPECT_EQ(run.sounds(Call::PlayEffect, "btn.wav"), 0u);
  // Shows that the tour's last tap did arrive, so the silence is not that of missed buttons.
  EXPECT_NE(run.screen<MapScene>(), nullptr);

  // Each 1.2 s wait outlasts the 1 s fade between the screens. "btn_main" is still silent, the
  // switch makes no sound of its own, and so "btn_Visitor" alone brings the count to one.
  run.script("wait 1.2\ntap btn_main\nwait 1.2\ntap btn_soundSwitch\ntap btn_Visitor");
  EXPECT_EQ(run.sounds(Call::PlayEffect, "btn.wav"), 1u) << "sound back on";
  EXPECT_EQ(run.node<Button>("btn_soundSwitch").normalPicture(), "soundOn.png");
}

// ---------------------------------------------------------------- settings corner

struct CornerNodes {
  // Held as a plain Node, since only its place and opacity are read; the four others are also
  // asked for their enabled state or rotation.
  Node& bg;
  Button& music;
  Button& sound;
  Button& paw;
  Button& notices;
};
// Looks the nodes up in the screen that is up at the call. The references do not outlive that
// island, so call it again after a change of screen instead of keeping the result.
CornerNodes corner(GameRun& run) {
  return {run.node<Sprite>("sp_bg"), run.node<Button>("btn_musicSwitch"), run.node<Button>("btn_soundSwitch"),
          run.node<Button>("btn_catfoot"), run.node<Button>("btn_noticesSwitch")};
}
// Laid-out places inside "Panel" (MainIsland.csb).
constexpr double BG_X = 110, MUSIC_X = 145, SOUND_X = 255, NOTICES_X = -35;

// Checks a corner at rest, so call it once the motion is over. The paw's angle is passed in
// because it does not follow from open or closed: an open corner has the paw at -90 where it was
// opened by a tap, but at 0 on an island that was made with it open.
void expectCorner(GameRun& run, bool open, double pawAngle) {
  auto c = corner(run);
  // The laid-out places are those of the open corner; closed, everything but the paw is moved
  // sideways by the same amount.
  const double shift = open ? 0 : MainIsland::CORNER_SHIFT;
  EXPECT_NEAR(c.bg.position().x, BG_X + shift, 1e-6);
  EXPECT_NEAR(c.music.position().x, MUSIC_X + shift, 1e-6);
  EXPECT_NEAR(c.sound.position().x, SOUND_X + shift, 1e-6);
  EXPECT_NEAR(c.notices.position().x, NOTICES_X + shift, 1e-6);
  // The casts give the list one element type; a mix of Node and Button pointers would not compile
  // in a braced loop range.
  for (Node* n : {&c.bg, static_cast<Node*>(&c.music), static_cast<Node*>(&c.sound), static_cast<Node*>(&c.notices)})
    EXPECT_EQ(n->opacity(), open ? 255 : 0) << n->name();
  EXPECT_EQ(c.music.isEnabled(), open);
  EXPECT_EQ(c.sound.isEnabled(), open);
  EXPECT_EQ(c.notices.isEnabled(), open);
  EXPECT_NEAR(c.paw.rotation(), pawAngle, 1e-6);
}

TEST(MainIslandCorner, StartsClosedOpensAndClosesWithQuarterTurnsAndIsRememberedAcrossRestarts) {
  auto o = freshOptions(returning());
  {
    GameRun run(o);
    toMainIsland(run);
    expectCorner(run, false, 0);
    // Closed switches take no taps.
    run.script("tap btn_musicSwitch\ntap btn_soundSwitch");
    // Both switches were on at the start, so a tap that got through would have turned one off.
    EXPECT_TRUE(run.registry().MusicData->music);
    EXPECT_TRUE(run.registry().MusicData->sound);

    run.script("tap btn_catfoot\nwait 0.1");
    // Taken 0.1 s after the tap, before the wait that lets the corner settle: the switches must
    // not wait for the motion's end.
    EXPECT_TRUE(corner(run).music.isEnabled()) << "enabled at the tap";
    run.script("wait 0.3");
    // 0.1 s and 0.3 s make the 0.4 s that the other paw taps here are given in one go.
    expectCorner(run, true, -90);
    EXPECT_EQ(run.sideFile("firstlogindata.txt").value("flag", 0), 1);

    run.script("tap btn_catfoot\nwait 0.4");
    expectCorner(run, false, 0);
    EXPECT_EQ(run.sideFile("firstlogindata.txt").value("flag", 1), 0);

    // The third paw tap leaves the corner open; the way to the map and back then builds a new
    // island, which has to take that from the saved flag.
    run.script("tap btn_catfoot\nwait 0.4\ntap btn_map\nwait 1.2\ntap btn_main\nwait 1.2");
    ASSERT_NE(run.screen<MainIsland>(), nullptr);
    // A later main island shows the corner open, the paw at its laid-out angle.
    expectCorner(run, true, 0);
    // Five taps made no sound: three on the paw and two on the closed switches.
    EXPECT_EQ(run.sounds(Call::PlayEffect, "btn.wav"), 2u) << "only the map and back: the paw is silent";
  }
  GameRun restarted(o);
  toMainIsland(restarted);
  expectCorner(restarted, true, 0);
  restarted.script("tap btn_catfoot\nwait 0.4");
  // Closing turns the paw by +90 from wherever it stands: from -90 to 0 in the run above, from its
  // laid-out 0 to 90 here.
  expectCorner(restarted, false, 90);
}

// The bell in the corner is the opt-in to notices: off at first, kept in the preferences.
TEST(MainIslandCorner, TheBellOptsInToNoticesAndIsRememberedAcrossRestarts) {
  auto o = freshOptions(returning());
  {
    GameRun run(o);
    toMainIsland(run);
    EXPECT_EQ(run.node<Button>("btn_noticesSwitch").normalPicture(), "noticesOff.png");
    run.script("tap btn_noticesSwitch");  // the corner is closed: nothing
    // value_or lets a preference that was not written yet count as off; the later checks compare
    // the optional itself, so there a value must have been stored.
    EXPECT_FALSE(run.registry().d->getBool(NOTICES_PREFERENCE).value_or(false));
    run.script("tap btn_catfoot\nwait 0.4\ntap btn_noticesSwitch");
    EXPECT_EQ(run.registry().d->getBool(NOTICES_PREFERENCE), true);
    EXPECT_EQ(run.node<Button>("btn_noticesSwitch").normalPicture(), "noticesOn.png");
  }
  GameRun restarted(o);
  toMainIsland(restarted);
  EXPECT_EQ(restarted.node<Button>("btn_noticesSwitch").normalPicture(), "noticesOn.png");
  // No tap on the paw first: the corner was left open in the first run and comes back open, so the
  // bell can be reached at once.
  restarted.script("tap btn_noticesSwitch");
  EXPECT_EQ(restarted.registry().d->getBool(NOTICES_PREFERENCE), false);
  EXPECT_EQ(restarted.node<Button>("btn_noticesSwitch").normalPicture(), "noticesOff.png");
}

// ---------------------------------------------------------------- the swipe

TEST(MainIslandSwipe, MoreThanFifteenPointsLeftLeadsToTheOwnIslandOrTheLogin) {
  struct Case {
    const char* swipe;
    bool loggedIn;
    // True where the own island must take over; login is true where the host's login must open.
    // With both false the swipe has no effect.
    bool switches;
    bool login;
  };
  for (Case c : {Case{"swipe 400 300 385 300", true, false, false},  // exactly 15: nothing
                 {"swipe 400 300 384 300", true, true, false},       // 16: to the own island
                 {"swipe 400 300 384 900", true, true, false},       // vertical motion ignored
                 {"swipe 400 300 416 300", true, false, false},      // to the right: nothing here
                 {"swipe 375 640 250 640", true, true, false},       // begins on "btn_Zone", ends off it
                 {"swipe 400 300 384 300", false, false, true}}) {   // logged out: the login
    SCOPED_TRACE(testing::Message() << c.swipe << (c.loggedIn ? " logged in" : " logged out"));
    GameRun run(freshOptions(returning()));
    toMainIsland(run);
    auto* island = run.screen<MainIsland>();
    // The login state is set in both cases, so no row leans on the run's default.
    run.script(std::string(c.loggedIn ? "login on\n" : "login off\n") + c.swipe);
    if (c.switches) {
      ASSERT_NE(run.running(), island);
      // The registry must hold the very screen that runs, not merely one of that name.
      EXPECT_EQ(run.registry().myGM.get("OwnIsland").get(), dynamic_cast<RegisteredScreen*>(run.running()));
    } else {
      EXPECT_EQ(run.running(), island);
      EXPECT_EQ(run.registry().myGM.get("OwnIsland"), nullptr);
    }
    // Checked in both directions: a swipe that switches or does nothing must not open a host
    // screen either.
    EXPECT_EQ(!run.panels().openScreens().empty(), c.login);
    EXPECT_EQ(run.sounds(Call::PlayEffect, "btn.wav"), 0u)
        << "the swipe is silent, and a button it began on did not click";
  }
}

// ---------------------------------------------------------------- buttons

TEST(MainIslandButtons, LoginGateForTheShopAndTheWarehouse) {
  struct Case {
    const char* button;
    const char* screen;
  };
  for (Case c : {Case{"btn_Shop", "ShopScene"}, Case{"btn_Warehouse", "PackageScene"}}) {
    SCOPED_TRACE(c.button);
    GameRun run(freshOptions(returning()));
    toMainIsland(run);
    auto* island = run.screen<MainIsland>();
    // Still logged out here: the tap leads to the login, and island, sound and music stay as they
    // were.
    run.script(std::string("tap ") + c.button);
    EXPECT_EQ(run.running(), island);
    EXPECT_EQ(run.panels().openScreens(), std::vector<std::string>{"host_login"});
    EXPECT_EQ(run.sounds(Call::PlayEffect, "btn.wav"), 0u) << "no sound while logged out";
    EXPECT_TRUE(run.audio().isBackgroundMusicPlaying());

    run.script(std::string("tap host_btn_close\nlogin on\ntap ") + c.button);
    EXPECT_EQ(run.sounds(Call::PlayEffect, "btn.wav"), 1u);
    // Going into the shop or the warehouse pauses the music, while the login panel before it left
    // it playing.
    EXPECT_EQ(run.audio().musicState(), Audio::MusicState::Paused);
    EXPECT_EQ(run.registry().myGM.get(c.screen).get(), dynamic_cast<RegisteredScreen*>(run.running()));
    // A ProbeScreen keeps the arguments it was created with; for another kind of screen this check
    // is skipped.
    auto* probe = dynamic_cast<ProbeScreen*>(run.running());
    if (probe) {
      EXPECT_TRUE(probe->args.empty()) << "created without a return action";
    }
  }
}

TEST(MainIslandButtons, HostScreensOpenWithTheButtonSound) {
  struct Case {
    bool android;
    const char* button;
    bool loggedIn;
    std::string opens;
  };
  // "btn_Community" differs by system and "btn_Zone" by login state; the rest open the same screen
  // whoever plays.
  for (const Case& c :
       {Case{false, "btn_Community", false, "host_community"}, Case{true, "btn_Community", false, "host_about"},
        Case{false, "btn_Visitor", false, "host_visitors"}, Case{false, "btn_Mail", false, "host_mail"},
        Case{false, "btn_Zone", false, "host_login"}, Case{false, "btn_Zone", true, "host_profile"},
        Case{true, "btn_Zone", true, "host_profile"}}) {
    SCOPED_TRACE(testing::Message() << c.button << (c.android ? " android" : "") << (c.loggedIn ? " logged in" : ""));
    auto o = freshOptions(returning());
    o.android = c.android;
    GameRun run(o);
    toMainIsland(run);
    auto* island = run.screen<MainIsland>();
    run.script(std::string(c.loggedIn ? "login on\n" : "") + "tap " + c.button);
    EXPECT_EQ(run.panels().openScreens(), std::vector<std::string>{c.opens});
    // This holds for "btn_Zone" while logged out too, unlike the shop and the warehouse, which
    // stay silent when they lead to the login.
    EXPECT_EQ(run.sounds(Call::PlayEffect, "btn.wav"), 1u);
    run.script("tap host_btn_close");
    EXPECT_TRUE(run.panels().openScreens().empty());
    EXPECT_EQ(run.running(), island) << "a host screen does not change the game's screen";
    EXPECT_TRUE(run.audio().isBackgroundMusicPlaying()) << "nor touch the music";
  }
}

TEST(MainIslandButtons, AirshipOpensTheMapWithoutAReturnAction) {
  GameRun run(freshOptions(returning()));
  toMainIsland(run);
  run.script("tap btn_map");
  auto* map = run.screen<MapScene>();
  ASSERT_NE(map, nullptr);
  EXPECT_FALSE(map->hasCallBack());
  EXPECT_EQ(run.registry().myGM.get("MapScene").get(), static_cast<RegisteredScreen*>(map));
  EXPECT_EQ(run.sounds(Call::PlayEffect, "btn.wav"), 1u);
  EXPECT_TRUE(run.director().inTransition());
  // The two waits bracket the fade: still running after 0.99 s, over by 1.04 s.
  run.script("wait 0.99");
  EXPECT_TRUE(run.director().inTransition()) << "the fade through white lasts 1 s";
  run.script("wait 0.05");
  EXPECT_FALSE(run.director().inTransition());
}

// ---------------------------------------------------------------- motion

TEST(MainIslandMotion, AirshipTravelsDownAndUpByTheScreensHeight) {
  struct Case {
    Size frame;
    // The signed way of the first leg in points: positive starts downwards, negative upwards, zero
    // stands still.
    double h;
  };
  // The way is 80 * (height - 810) / 524, with the height taken at a width of 750. So 1334 gives
  // 80, 810 gives 0 and 548 gives 80 * -262 / 524 = -40. The 375x700 frame counts as 750x1400 and
  // gives 80 * 590 / 524, about 90: the way is not capped at 80.
  for (Case c : {Case{{750, 1334}, 80}, Case{{750, 810}, 0}, Case{{750, 548}, -40},
                 Case{{375, 700}, 80 * (1400.0 - 810) / 524}}) {
    SCOPED_TRACE(testing::Message() << c.frame.width << "x" << c.frame.height);
    auto o = freshOptions(returning());
    o.frame = c.frame;
    GameRun run(o);
    toMainIsland(run);  // the island is 1.75 s old: on its first leg
    auto& ship = run.node<Button>("btn_map");
    double low = ship.position().y, high = low;
    const double before = ship.position().y;
    run.script("wait 0.1");
    // Down first (up first on a screen lower than 810 points).
    EXPECT_NEAR(ship.position().y - before, -c.h * 0.1 / MainIsland::AIRSHIP_LEG_SECONDS, 0.05);
    // Sampled frame by frame for 8 s to catch both turning points; looking at the ends alone would
    // miss them.
    for (int i = 0; i < 8 * 60; ++i) {
      run.director().frame(1.0 / 60);
      low = std::min(low, ship.position().y);
      high = std::max(high, ship.position().y);
    }
    EXPECT_NEAR(high - low, std::abs(c.h), 0.5) << "the whole way, down and up again";
    // 0.1 s, 8 s and 7.9 s add up to 16 s, which has to be a whole number of round trips for the
    // ship to be back at its first place.
    run.script("wait 7.9");  // 16 s after the first sample
    EXPECT_NEAR(ship.position().y, before, 0.5);
  }
}

TEST(MainIslandMotion, SeaPlaysSevenFramesExceptOnAndroid) {
  for (bool android : {false, true}) {
    SCOPED_TRACE(android ? "android" : "desktop");
    auto o = freshOptions(returning());
    o.android = android;
    GameRun run(o);
    toMainIsland(run);
    auto& sea = run.node<Sprite>("sp_water");
    // A set, as frames repeat within the 14 samples (2.8 s at 0.2 s each). Comparing whole sets
    // demands that every frame turns up and that no other picture does.
    std::set<std::string> seen;
    for (int i = 0; i < 14; ++i) {
      seen.insert(sea.pictureName());
      run.script("wait 0.2");
    }
    if (android) {
      EXPECT_EQ(seen, std::set<std::string>{"water_still.png"});
    } else {
      EXPECT_EQ(seen, (std::set<std::string>{"water1.png", "water2.png", "water3.png", "water4.png", "water5.png",
                                             "water6.png", "water7.png"}));
    }
  }
}

// ---------------------------------------------------------------- Android

TEST(MainIslandAndroid, VariantHidesVisitorsAndMailAndSwapsPictures) {
  auto o = freshOptions(returning());
  o.android = true;
  GameRun run(o);
  toMainIsland(run);
  EXPECT_FALSE(run.node<Button>("btn_Visitor").isVisible());
  EXPECT_FALSE(run.node<Button>("btn_Mail").isVisible());
  EXPECT_EQ(run.node<Button>("btn_Community").normalPicture(), "community1_normal.png");
  // The pressed picture has to be swapped along with the normal one, or a touch would bring back
  // the other system's look.
  EXPECT_EQ(run.node<Button>("btn_Community").pressedPicture(), "community1_normal.png");
  EXPECT_EQ(run.node<ImageView>("bg").pictureName(), "background1.png");
}

TEST(MainIslandAndroid, BackKeyShowsTheToastAndASecondPressWithinTheNextSecondQuits) {
  struct Case {
    const char* between;
    bool quits;
  };
  // The limit lies between 1.9 s, which still quits, and 2 s, which does not.
  for (Case c : {Case{"", true}, {"wait 1", true}, {"wait 1.9", true}, {"wait 2", false}, {"wait 3", false}}) {
    SCOPED_TRACE(c.between);
    auto o = freshOptions(returning());
    o.android = true;
    GameRun run(o);
    toMainIsland(run);
    run.script("back");
    EXPECT_FALSE(run.director().hasEnded()) << "the first press only warns";
    EXPECT_NE(run.visible(DesktopHostPanels::TOAST), nullptr);
    // The toast must be the latest line on the console, so nothing may be reported after it.
    EXPECT_TRUE(run.console.diags.back() == "toast: 再按一次退出程序") << run.console.diags.back();
    // With nothing in between, the script starts with a blank line and the second press follows
    // directly.
    run.script(std::string(c.between) + "\nback");
    EXPECT_EQ(run.director().hasEnded(), c.quits);
  }
}

TEST(MainIslandAndroid, ToastAgainRestartsTheWait) {
  auto o = freshOptions(returning());
  o.android = true;
  GameRun run(o);
  toMainIsland(run);
  // The press after 2 s comes too late to quit and counts as a first one again. The third is 1 s
  // after that and quits; counted from the very first press it would be 3 s, and too late.
  run.script("back\nwait 2\nback\nwait 1\nback");
  EXPECT_TRUE(run.director().hasEnded());
}

TEST(MainIslandAndroid, BackKeyDoesNothingOnOtherSystems) {
  GameRun run(freshOptions(returning()));
  toMainIsland(run);
  auto* island = run.screen<MainIsland>();
  // Two presses without a wait, which would end the game on Android.
  run.script("back\nback");
  EXPECT_FALSE(run.director().hasEnded());
  EXPECT_EQ(run.visible(DesktopHostPanels::TOAST), nullptr);
  EXPECT_EQ(run.running(), island);
}

}  // namespace
}  // namespace mirelux::test
