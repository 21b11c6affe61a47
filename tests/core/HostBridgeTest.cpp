/*
 * Exercises the bridge at its two extremes: with no host function set, and with a few set as
 * lambdas that record what reaches them. The first case pins the fallback values and the silence
 * of the calls, the second shows arguments going out to the host and answers coming back through
 * the callback.
 */
#include <gtest/gtest.h>

#include "base/Console.h"
#include "core/HostBridge.h"

namespace mirelux {
namespace {

TEST(HostBridge, WithoutAHostEveryWrapperDoesNothingAndTheValuesFallBack) {
  CapturingConsole console;
  HostBridge bridge(HostFunctions{}, console);
  // One flag serves all the callbacks, so a single call from any wrapper fails the test.
  bool called = false;
  bridge.openMine(2, "[]", 0, [&](const std::string&) { called = true; });
  bridge.openCommunity([&] { called = true; });
  bridge.openMessage([&] { called = true; });
  bridge.openVisit([&] { called = true; });
  bridge.openPetBooks("[]", [&] { called = true; });
  bridge.openAbout();
  bridge.registerSignin([&](long long) { called = true; });
  bridge.quitApp();
  bridge.showToast("x");
  EXPECT_FALSE(called);
  EXPECT_TRUE(console.lines.empty()) << "the pet list is printed only when the host is asked";
  EXPECT_EQ(bridge.getRequestHeader(), "User-Agent:korvandel_mirelux");
  EXPECT_EQ(bridge.getSSID(), "0000");
  EXPECT_EQ(bridge.getCheck(), "check");
  EXPECT_EQ(bridge.getVerify(), "verify");
  EXPECT_EQ(bridge.getVersion(), "1.0.0");
  EXPECT_EQ(bridge.userLoginStatus(), 0);
}

TEST(HostBridge, PassesCallsAndValuesThroughAndPrintsThePetList) {
  CapturingConsole console;
  HostFunctions f;
  // Starts at -1 so that the mode 0 passed below proves the host function ran.
  int mineMode = -1;
  f.openMine = [&](int mode, const std::string&, long long, HostFunctions::TextCallback cb) {
    mineMode = mode;
    // Answers before openMine returns, so the test can check the answer straight away.
    cb("{}");
  };
  f.getSSID = [] { return std::string("abc"); };
  f.userLoginStatus = [] { return 1; };
  HostBridge bridge(f, console);
  std::string answer;
  bridge.openMine(0, R"([{"petId":1}])", 10, [&](const std::string& t) { answer = t; });
  EXPECT_EQ(mineMode, 0);
  EXPECT_EQ(answer, "{}");
  EXPECT_TRUE(console.contains(R"([{"petId":1}])"));
  EXPECT_EQ(bridge.getSSID(), "abc");
  // getCheck was left unset: the fallback is chosen per function, even when others are supplied.
  EXPECT_EQ(bridge.getCheck(), "check");
  EXPECT_EQ(bridge.userLoginStatus(), 1);
}

}  // namespace
}  // namespace mirelux
