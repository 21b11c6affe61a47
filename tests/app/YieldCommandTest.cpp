// `mirelux yield`: a yield series from the command line, as text and as JSON.
#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "cli/YieldCommand.h"

namespace mirelux {
namespace {

struct YieldRun {
  int code;
  std::string out, err;
};

// Runs the command on the source tree's tables and returns exit code and both streams. The --res
// pair goes after the caller's words, so a case that ends in a bare option is followed by --res.
YieldRun yield(std::vector<std::string> args) {
  args.push_back("--res");
  args.push_back(MIRELUX_SOURCE_DIR);
  std::ostringstream out, err;
  const int code = yieldCommand(args, out, err);
  return {code, out.str(), err.str()};
}

// getline drops the line ends, and a closing newline adds no empty entry, so back() is the last
// line of text.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

TEST(YieldCommand, PrintsTheSeriesAsTheAnalysisDoes) {
  const YieldRun r = yield({"--food", "4", "--runs", "3", "--seed", "7"});
  ASSERT_EQ(r.code, 0) << r.err;
  const auto l = lines(r.out);
  ASSERT_EQ(l.size(), 4u + 3u * 3u + 2u);
  EXPECT_EQ(l[1], "    CREATING 100 FATE");
  EXPECT_EQ(l[3], "Analyse>>>>>>>>>create100Fate(\t4\t)");
  EXPECT_EQ(l[4].rfind("宠物 >> ", 0), 0u);
  EXPECT_EQ(l[5].rfind("礼物 >> ", 0), 0u);
  EXPECT_EQ(l[6].rfind(std::string(66, '=') + " >> 第1次: 猫(", 0), 0u);
  EXPECT_EQ(l[l.size() - 2].rfind("结算 >> 平均收益(", 0), 0u);
  EXPECT_EQ(l.back().rfind("the average above counts ", 0), 0u);
  EXPECT_NE(l.back().find(" of the 3 runs (a profit under 50)"), std::string::npos) << l.back();
  // The seed is reported on the error stream, which leaves the series alone on standard output for
  // the comparisons below.
  EXPECT_NE(r.err.find("seed 7"), std::string::npos);
  EXPECT_EQ(yield({"--food=4", "--runs=3", "--seed=7"}).out, r.out) << "the same seed gives the same series";
  EXPECT_NE(yield({"--food", "4", "--runs", "3", "--seed", "8"}).out, r.out);
}

TEST(YieldCommand, JsonCarriesTheSameSeries) {
  // The same food, runs and seed are given twice, once as text and once as JSON; only the equal
  // seed makes the two outputs comparable run by run.
  const YieldRun text = yield({"--food", "2", "--runs", "20", "--seed", "11"});
  const YieldRun js = yield({"--food", "2", "--runs", "20", "--seed", "11", "--json"});
  ASSERT_EQ(js.code, 0) << js.err;
  const auto doc = nlohmann::json::parse(js.out);
  EXPECT_EQ(doc["foodId"], 2);
  EXPECT_EQ(doc["seed"], 11);
  ASSERT_EQ(doc["runs"].size(), 20u);
  const auto l = lines(text.out);
  for (std::size_t k = 0; k < 20; ++k) {
    const auto& run = doc["runs"][k];
    EXPECT_EQ(run["run"], k + 1);
    EXPECT_EQ(run["pets"].size(), run["gifts"].size());
    const std::string summary = l[4 + 3 * k + 2];
    EXPECT_NE(summary.find(" 收入(" + std::to_string(run["income"].get<long long>()) + ")"), std::string::npos) << k;
    EXPECT_NE(summary.find(" 利润(" + std::to_string(run["profit"].get<long long>()) + ")"), std::string::npos) << k;
    // The bound is strict: a profit of 49 is counted, a profit of 50 is not.
    EXPECT_EQ(run["counted"], run["profit"].get<long long>() < 50);
  }
  EXPECT_EQ(doc["kindsSeen"], doc["runs"][19]["kinds"]);
  double sum = 0;
  int counted = 0;
  // Works out the average again from the runs themselves. With profits of 10, 30 and 80 the
  // average would be 40 / 2 = 20, while the mean of all runs would be 120 / 3 = 40. If no run
  // counts, the average is 0 and nothing is divided by zero.
  for (const auto& run : doc["runs"])
    if (run["counted"]) {
      sum += run["profit"].get<double>();
      ++counted;
    }
  EXPECT_EQ(doc["countedRuns"], counted);
  EXPECT_DOUBLE_EQ(doc["average"].get<double>(), counted ? sum / counted : 0.0);
  EXPECT_EQ(doc["averageCounts"], "the runs with a profit under 50");
  double all = 0;
  for (const auto& run : doc["runs"]) all += run["profit"].get<double>();
  EXPECT_DOUBLE_EQ(doc["meanOfAllRuns"].get<double>(), all / 20);
  // The text says the same: what the average counts and the mean of all runs.
  EXPECT_NE(l.back().find("counts " + std::to_string(counted) + " of the 20 runs"), std::string::npos) << l.back();
}

TEST(YieldCommand, BadCommandLinesAreRefusedWithTheWordAtFault) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Since yield appends --res, the lone --food is followed by another option, which must not be
  // taken as its value. The word -3, however, is read as the value of --seed and then refused.
  const std::vector<Case> cases = {
      {{}, "--food is required"},
      {{"--food"}, "--food needs a value"},
      {{"--food", "four"}, "--food four: not a whole number"},
      {{"--food", "4", "--runs", "0"}, "--runs 0: not a whole number from 1 to 1000000"},
      {{"--food", "4", "--runs", "12x"}, "--runs 12x"},
      {{"--food", "4", "--seed", "-3"}, "--seed -3"},
      {{"--food", "4", "--colour"}, "unknown option --colour"},
      {{"--food", "9"}, "--food 9: no such food in res/SystemData/ThingsTable.json (foods: 1 2 3 4)"},
  };
  for (const Case& c : cases) {
    const YieldRun r = yield(c.args);
    EXPECT_EQ(r.code, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << c.message;
  }
}

// A well-formed command line whose tables cannot be read gives 1, while a bad command line gives
// 2. The command is called directly because yield would append a second --res.
TEST(YieldCommand, MissingTablesExitOne) {
  std::ostringstream out, err;
  EXPECT_EQ(yieldCommand({"--food", "1", "--res", "/nonexistent/mirelux"}, out, err), 1);
  EXPECT_NE(err.str().find("res/SystemData/ThingsTable.json"), std::string::npos) << err.str();
}

TEST(YieldCommand, HelpPrintsUsage) {
  std::ostringstream out, err;
  EXPECT_EQ(yieldCommand({"--help"}, out, err), 0);
  EXPECT_NE(out.str().find("usage: mirelux yield --food ID"), std::string::npos);
}

}  // namespace
}  // namespace mirelux
