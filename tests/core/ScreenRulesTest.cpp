/*
 * Pins the screens' small rules with hand-picked numbers: quitting on a second back press, guide
 * panels per system, the loading bar's steps and two placing formulas. The tests hand times and
 * sizes in as plain arguments, so they need no clock, scheduler or registry.
 */
#include <gtest/gtest.h>

#include "core/BackPressRule.h"
#include "core/GuideSequence.h"
#include "core/LoadingProgress.h"
#include "core/ScreenGeometry.h"

namespace mirelux {
namespace {

TEST(BackPressRule, SecondPressWithinTheSameOrNextSecondQuits) {
  using A = BackPressRule::Action;
  struct Case {
    std::vector<std::int64_t> presses;
    std::vector<A> actions;
  } cases[] = {
      {{100}, {A::ShowToast}},
      {{100, 100}, {A::ShowToast, A::Quit}},
      {{100, 101}, {A::ShowToast, A::Quit}},
      {{100, 102}, {A::ShowToast, A::ShowToast}},
      {{100, 102, 103}, {A::ShowToast, A::ShowToast, A::Quit}},
      {{100, 105, 107, 108}, {A::ShowToast, A::ShowToast, A::ShowToast, A::Quit}},
  };
  for (const auto& c : cases) {
    // Each case needs a new rule, because press() compares with the press before it. In {100, 102,
    // 103} the late press at 102 becomes the new reference, so 103 quits.
    BackPressRule rule;
    std::vector<A> got;
    for (auto t : c.presses) got.push_back(rule.press(t));
    EXPECT_EQ(got, c.actions);
  }
}

TEST(GuideSequence, PanelsInOrderPerSystem) {
  GuideSequence desktop(false), android(true);
  EXPECT_EQ(desktop.panels(),
            (std::vector<std::string>{"Panel_Shop", "Panel_Mail", "Panel_Warehouse", "Panel_Community"}));
  EXPECT_EQ(android.panels(), (std::vector<std::string>{"Panel_Shop", "Panel_Warehouse"}));
  EXPECT_EQ(android.showing(), "Panel_Shop");
  // advance() returns true just on the call that ends the guide, not on a plain step forward.
  EXPECT_FALSE(android.advance());
  EXPECT_EQ(android.showing(), "Panel_Warehouse");
  EXPECT_TRUE(android.advance()) << "dismissing the last panel ends the guide";
  EXPECT_TRUE(android.ended());
  EXPECT_FALSE(android.advance()) << "an ended guide no longer reacts";
}

TEST(LoadingProgress, FullExactlyOnTheTwentyFifthStep) {
  LoadingProgress bar;
  for (int i = 1; i <= 24; ++i) {
    EXPECT_EQ(bar.step(), 4 * i);
    EXPECT_FALSE(bar.full());
  }
  EXPECT_EQ(bar.step(), 100);
  EXPECT_TRUE(bar.full());
  EXPECT_EQ(bar.step(), 100) << "held at 100";
}

TEST(ScreenGeometry, AirshipAndPetPanel) {
  EXPECT_DOUBLE_EQ(airshipTravel(1334), 80);
  EXPECT_DOUBLE_EQ(airshipTravel(810), 0);
  // The travel is signed: below 810 it turns negative and is not held at 0.
  EXPECT_LT(airshipTravel(700), 0);
  EXPECT_DOUBLE_EQ(petInfoPlace(750, 1334).y, 585 + 82);
  EXPECT_DOUBLE_EQ(petInfoPlace(750, 1000).y, 585 + 85);
  EXPECT_DOUBLE_EQ(petInfoPlace(750, 1334).x, 375);
}

}  // namespace
}  // namespace mirelux
