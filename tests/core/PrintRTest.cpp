/*
 * Pins the text print_r returns for JSON values, which also goes to the console unless the third
 * argument is true, and the number format of formatNumber.
 */
#include <gtest/gtest.h>

#include "base/Console.h"
#include "core/PrintR.h"
#include "support/TestWorld.h"

namespace mirelux {
namespace {

using nlohmann::json;

TEST(PrintR, RendersTablesOnOneLine) {
  // Array elements get indices counted from 1, so a nested list holding one object becomes
  // {l={[1]={k=2}}}.
  struct Case {
    json value;
    std::string text;
  } cases[] = {
      {json::object(), "{}\n"},
      {json{{"a", 1}}, "{a=1}\n"},
      {json{{"name", "Mango"}}, "{name=\"Mango\"}\n"},
      {json::array({7, "x"}), "{[1]=7, [2]=\"x\"}\n"},
      {json{{"b", true}, {"f", 1.5}}, "{b=true, f=1.5}\n"},
      {json{{"l", json::array({json{{"k", 2}}})}}, "{l={[1]={k=2}}}\n"},
  };
  CapturingConsole console;
  for (const auto& c : cases) EXPECT_EQ(print_r(c.value, console, true), c.text) << c.value.dump();
  EXPECT_TRUE(console.lines.empty()) << "as text, nothing is printed";
}

TEST(PrintR, PrintsToTheConsoleWithoutTheTrailingBreak) {
  test::TestWorld world;
  std::string text = print_r(json{{"GoldCount", 0}}, world.console);
  EXPECT_EQ(text, "{GoldCount=0}\n");
  // Stops the test if nothing was printed, because back() on an empty vector is undefined.
  ASSERT_FALSE(world.console.lines.empty());
  EXPECT_EQ(world.console.lines.back(), "{GoldCount=0}");
}

TEST(FormatNumber, ShortestForm) {
  EXPECT_EQ(formatNumber(12), "12");
  EXPECT_EQ(formatNumber(-3), "-3");
  EXPECT_EQ(formatNumber(2.5), "2.5");
  // A third keeps fourteen digits, while 2.5 above gets no padding zeros.
  EXPECT_EQ(formatNumber(1.0 / 3.0), "0.33333333333333");
}

}  // namespace
}  // namespace mirelux
