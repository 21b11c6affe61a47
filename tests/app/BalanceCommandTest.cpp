// `mirelux balance`: the command line, the report as text and as JSON, the picture, and
// the exit codes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "cli/BalanceCommand.h"
#include "support/TableCopy.h"

namespace mirelux {
namespace {

// The two streams are kept apart so that a test can tell the report from the messages, and can
// require that a refused command line leaves out empty.
struct BalanceRun {
  int code;
  std::string out, err;
};

// Calls the command in this process, with --res added after the caller's own arguments. A test
// that needs its own --res, or none, calls balanceCommand directly.
BalanceRun balance(std::vector<std::string> args, const std::string& res = MIRELUX_SOURCE_DIR) {
  args.push_back("--res");
  args.push_back(res);
  std::ostringstream out, err;
  const int code = balanceCommand(args, out, err);
  return {code, out.str(), err.str()};
}

// Small enough to simulate many times over; the tests below work out their expected figures from
// these 4 players and 6 days.
const std::vector<std::string> SMALL = {"--players", "4", "--days", "6", "--seed", "3"};

// Takes the list by value, so adding options for one run leaves SMALL as it was for the next.
std::vector<std::string> with(std::vector<std::string> a, std::initializer_list<std::string> more) {
  a.insert(a.end(), more);
  return a;
}

// Runs the same seed once per format, then looks for the figures of the JSON in the text. A search
// proves that a figure is printed somewhere in the report, not that it stands in the right column.
TEST(BalanceCommand, TextAndJsonTellTheSameSimulation) {
  const BalanceRun text = balance(SMALL);
  ASSERT_EQ(text.code, 0) << text.err;
  const BalanceRun js = balance(with(SMALL, {"--json"}));
  ASSERT_EQ(js.code, 0) << js.err;
  const auto doc = nlohmann::json::parse(js.out);
  EXPECT_EQ(doc["players"], 4);
  EXPECT_EQ(doc["days"], 6);
  EXPECT_EQ(doc["seed"], 3);
  // No --daily-reward is given, so this is the default amount.
  EXPECT_EQ(doc["dailyReward"], 100);
  ASSERT_EQ(doc["profiles"].size(), 3u);
  ASSERT_EQ(doc["foods"].size(), 4u);
  ASSERT_EQ(doc["pets"].size(), 22u);
  EXPECT_EQ(doc["foods"][0]["name"], "Fish biscuits");

  for (const std::string heading :
       {"Days to meet all 22 pets", "Gold taken in over 6 days", "By day: gold and pets met",
        "Each pet's share of the units of each food", "Profit per unit of each food", "Goals"})
    EXPECT_NE(text.out.find(heading), std::string::npos) << heading;
  for (const auto& p : doc["profiles"]) {
    EXPECT_EQ(p["byDay"].size(), 6u);
    // Each simulated player takes the reward on each day: 4 players * 6 days * 100 gold = 2400 for
    // the profile.
    EXPECT_EQ(p["rewardGold"], 4 * 6 * 100);
    // The text's row of the profile carries the players who completed, as the JSON says.
    const std::string row = std::to_string(p["completed"].get<int>()) + "/4";
    EXPECT_NE(text.out.find(p["profile"].get<std::string>() + " ("), std::string::npos);
    EXPECT_NE(text.out.find(row), std::string::npos) << row;
  }
  for (const auto& f : doc["foods"]) {
    char profit[32];
    // Rounds to one decimal as the text report does; a mean of 3.14 in the JSON is searched for as
    // "3.1".
    std::snprintf(profit, sizeof profit, "%.1f", f["meanProfit"].get<double>());
    EXPECT_NE(text.out.find(profit), std::string::npos) << "food " << f["foodId"] << " profit " << profit;
  }
  for (const auto& g : doc["goals"])
    EXPECT_NE(text.out.find(g["goal"].get<std::string>() + ": " + g["figure"].get<std::string>()), std::string::npos)
        << g["goal"];
  // The line about the size of the run belongs on the error stream, which leaves standard output
  // to the report.
  EXPECT_NE(text.err.find("4 players of each profile over 6 days, seed 3"), std::string::npos) << text.err;

  // The number of threads must not change a single character of the report, so no player's random
  // draws may depend on which thread runs it. The run with seed 4 shows that the seed does matter.
  EXPECT_EQ(balance(with(SMALL, {"--threads", "3"})).out, text.out) << "the same seed plays the same players";
  EXPECT_NE(balance({"--players", "4", "--days", "6", "--seed", "4"}).out, text.out);
}

// The profiles are expected in the order named on the command line, and the reward follows the
// option: 3 players * 3 days * 250 gold = 2250.
TEST(BalanceCommand, ProfilesAndRewardAreChosenOnTheCommandLine) {
  const BalanceRun r =
      balance({"--players", "3", "--days", "3", "--profile", "casual,steady", "--daily-reward", "250", "--json"});
  ASSERT_EQ(r.code, 0) << r.err;
  const auto doc = nlohmann::json::parse(r.out);
  ASSERT_EQ(doc["profiles"].size(), 2u);
  EXPECT_EQ(doc["profiles"][0]["profile"], "casual");
  EXPECT_EQ(doc["profiles"][1]["profile"], "steady");
  EXPECT_EQ(doc["profiles"][0]["rewardGold"], 3 * 3 * 250);
}

TEST(BalanceCommand, DrawsThePictureIntoTheSvgFile) {
  // The process id in the name keeps test processes running side by side from writing to the same
  // file.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("mirelux-balance-" + std::to_string(::getpid()) + ".svg");
  const BalanceRun r = balance(with(SMALL, {"--svg", file.string()}));
  ASSERT_EQ(r.code, 0) << r.err;
  pugi::xml_document svg;
  ASSERT_TRUE(svg.load_file(file.c_str())) << "a well-formed SVG document";
  // The document is already parsed into memory, so the file can go before the checks that follow.
  std::filesystem::remove(file);
  const pugi::xml_node root = svg.child("svg");
  ASSERT_TRUE(root);
  int paths = 0;
  std::string text;
  // Visits only the direct children of the root: a path or text nested in a group would not be
  // counted. The newline after each text keeps a label from matching across two elements.
  for (pugi::xml_node n : root.children()) {
    paths += std::string(n.name()) == "path";
    if (std::string(n.name()) == "text") text += std::string(n.child_value()) + "\n";
  }
  // 3 profiles * 2 panels * 2 paths = 12.
  EXPECT_EQ(paths, 3 * 2 * 2) << "each profile: a band and a median line in each of the two panels";
  for (const char* label : {"steady", "collector", "casual", "Pets met", "Gold at the day's end", "4 players each"})
    EXPECT_NE(text.find(label), std::string::npos) << label;
}

TEST(BalanceCommand, CheckExitsThreeWhenATableEditBreaksAGoal) {
  test::TableCopy copy;
  // The goal's bound is the food's own price, so lowering the price to 5 lowers the bound with it:
  // the profit per unit must now stay under 5. The edit is made in the copied tables, which the
  // run reads through --res.
  copy.edit("ThingsTable.json", [](nlohmann::json& j) { j["ThingsTable"][0]["thingsPrice"] = 5; });
  const BalanceRun r =
      balance({"--players", "4", "--days", "6", "--profile", "steady", "--check"}, copy.root().string());
  EXPECT_EQ(r.code, 3) << r.err;
  EXPECT_NE(r.out.find("BROKEN  food 1: profit per unit below its price: "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" (goal: under 5)"), std::string::npos) << r.out;
  EXPECT_EQ(balance({"--players", "4", "--days", "6", "--profile", "steady"}, copy.root().string()).code, 0)
      << "without --check a broken goal is reported, not an error";
}

// Each case is expected to exit with 2, name the fault, print the usage and leave standard output
// empty. The helper adds --res after these arguments, so a lone --players is followed by another
// option, which must not be taken for its value, while the -1 after --seed must be read as one.
// The empty --res is refused although a good one follows it.
TEST(BalanceCommand, BadCommandLinesAreRefusedWithTheWordAtFault) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"--players"}, "--players needs a value"},
      {{"--players", "0"}, "--players 0: not a whole number from 1 to 10000"},
      {{"--days", "366"}, "--days 366: not a whole number from 1 to 365"},
      {{"--days", "1.5"}, "--days 1.5"},
      {{"--seed", "-1"}, "--seed -1: not a whole number of 0 or more"},
      {{"--daily-reward", "-5"}, "--daily-reward -5"},
      {{"--profile", "steady,sleepy"}, "--profile steady,sleepy: \"sleepy\" is not steady, collector or casual"},
      {{"--profile", ""}, "--profile needs a value"},
      {{"--threads", "0"}, "--threads 0: not a whole number from 1 to 64"},
      {{"--json=yes"}, "--json takes no value"},
      {{"--svg="}, "--svg needs a value"},
      {{"--res", ""}, "--res needs a value"},
      {{"--colour"}, "unknown option --colour"},
  };
  for (const Case& c : cases) {
    const BalanceRun r = balance(c.args);
    EXPECT_EQ(r.code, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("usage: mirelux balance"), std::string::npos);
    EXPECT_TRUE(r.out.empty()) << c.message;
  }
}

// Exit code 1 is for a well-formed command line whose files fail, as against 2 for a bad one. The
// first call bypasses the helper, which would add a second --res naming the real tables.
TEST(BalanceCommand, MissingTablesOrAnUnwritablePictureExitOne) {
  std::ostringstream out, err;
  EXPECT_EQ(balanceCommand({"--players", "1", "--days", "1", "--res", "/nonexistent/mirelux"}, out, err), 1);
  EXPECT_NE(err.str().find("res/SystemData/ThingsTable.json"), std::string::npos) << err.str();
  const BalanceRun r = balance({"--players", "1", "--days", "1", "--svg", "/nonexistent/mirelux/plot.svg"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("--svg /nonexistent/mirelux/plot.svg: the picture could not be written"), std::string::npos)
      << r.err;
}

// Called without the helper, so --help is the only argument; the usage goes to standard output
// here, not to the error stream as it does after a mistake.
TEST(BalanceCommand, HelpPrintsUsage) {
  std::ostringstream out, err;
  EXPECT_EQ(balanceCommand({"--help"}, out, err), 0);
  EXPECT_NE(out.str().find("usage: mirelux balance [--players N]"), std::string::npos);
  EXPECT_NE(out.str().find("--daily-reward G  gold of the daily sign-in reward (default 100"), std::string::npos);
}

}  // namespace
}  // namespace mirelux
