// The guard on the shipped tables: a balance simulation of a modest number of seeded
// players, every goal checked. A table edit that moves the days to complete the pet book,
// the rare pets' shares, the foods' purposes or their profits out of the goals fails here,
// naming the figure. (`mirelux balance` prints the whole report.)
#include <gtest/gtest.h>

#include <algorithm>

#include "cli/Options.h"
#include "core/AnalyseBalance.h"
#include "core/AnalyseBalanceGoals.h"
#include "support/TableCopy.h"

namespace mirelux {
namespace {

BalanceSetup guardSetup(const std::filesystem::path& root) {
  BalanceSetup s;
  s.resourceRoot = root;
  s.players = 60;  // of each profile: enough for the medians, a few seconds in all
  s.days = 35;     // beyond the casual player's goal of 30
  s.seed = 1;
  s.dailyReward = DEFAULT_SIGNIN_GOLD;
  s.threads = 2;
  return s;
}

TEST(BalanceGuard, TheShippedTablesMeetEveryGoal) {
#if defined(__SANITIZE_ADDRESS__)
  // The figures are the same in every build; the sanitized build runs the same code in
  // the smaller balance tests, at thirty times the cost of this one.
  GTEST_SKIP() << "the guard on the tables runs in the build without sanitizers";
#endif
  const BalanceReport report = AnalyseBalance(guardSetup(MIRELUX_SOURCE_DIR)).run();
  const std::vector<BalanceGoal> goals = checkBalanceGoals(report);
  ASSERT_FALSE(goals.empty());
  for (const BalanceGoal& g : goals)
    EXPECT_TRUE(g.met) << g.name << ": " << g.figure << " (goal: " << g.band
                       << "); run `mirelux balance` for the whole report";
}

// The guard notices an edit: Goldie made as common in salmon as the common cats leaves
// only two pets rare, so the third rarest is some common pet far above the band.
TEST(BalanceGuard, AnEditThatMakesARarePetCommonIsCaught) {
  test::TableCopy copy;
  copy.edit("FoodAttractionTable.json", [](nlohmann::json& j) { j["FoodAttractionTable"]["2"]["16"] = 1000; });
  BalanceSetup s = guardSetup(copy.root());
  s.players = 10;
  s.days = 20;
  s.profiles = {PlayerProfile::Steady};
  const BalanceReport report = AnalyseBalance(s).run();
  const auto rare = rarestPets(report, 3);
  EXPECT_EQ(std::find(rare.begin(), rare.end(), 16), rare.end()) << "Goldie is no longer rare";
  std::vector<std::string> broken;
  for (const BalanceGoal& g : checkBalanceGoals(report))
    if (!g.met && g.name.rfind("rare ", 0) == 0) broken.push_back(g.name + ": " + g.figure);
  EXPECT_FALSE(broken.empty()) << "a rare pet's goal is broken and named";
}

}  // namespace
}  // namespace mirelux
