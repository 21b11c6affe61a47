/*
 * Turns the words after "balance" into a setup, plays the simulation and writes its report, giving
 * the outcome as an exit code. Parsing fills one BalanceOptions and stops at the first fault; the
 * resource root is looked up only after that, then the simulation runs, the goals are checked
 * against its report, and the picture is written before the report is printed. Progress and faults
 * go to the error stream, so that the output stream carries nothing but the report or the usage.
 */
#include "cli/BalanceCommand.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <optional>
#include <thread>

#include "cli/AppSettings.h"
#include "cli/BalanceCommandPlot.h"
#include "cli/BalanceCommandText.h"
#include "cli/CommandWords.h"
#include "cli/Options.h"
#include "core/AnalyseBalance.h"
#include "core/AnalyseBalanceGoals.h"
#include "core/ConfigTables.h"

namespace mirelux {

namespace {

// The usage text and the messages in parse() spell these limits out as digits, so a change here
// must be made there too.
constexpr int MAX_PLAYERS = 10'000;
constexpr int MAX_DAYS = 365;
constexpr int MAX_THREADS = 64;

std::string usage() {
  return "usage: mirelux balance [--players N] [--days D] [--seed S] [--daily-reward G]\n"
         "                       [--profile LIST] [--json] [--svg FILE] [--check] [--res DIR]\n"
         "  --players N       players of each profile, 1 to 10000 (default 100)\n"
         "  --days D          days each player plays, 1 to 365 (default 40)\n"
         "  --seed S          seed of the players' random sources (default 1)\n"
         "  --daily-reward G  gold of the daily sign-in reward (default " +
         std::to_string(DEFAULT_SIGNIN_GOLD) +
         ", the desktop host's)\n"
         "  --profile LIST    profiles to play, separated by commas: steady, collector, casual\n"
         "                    (default all three)\n"
         "  --json            print the report as one JSON document\n"
         "  --svg FILE        also draw the pets met and the gold over the days into FILE\n"
         "  --check           exit with 3 when a goal is broken\n"
         "  --threads N       players played at once, 1 to 64 (default: the processors, at most 4);\n"
         "                    the report is the same for any N\n"
         "  --res DIR         resource root holding res/SystemData (default: the installed or\n"
         "                    built game's, as for the game itself)\n";
}

struct BalanceOptions {
  BalanceSetup setup;
  bool json = false;
  bool check = false;
  bool help = false;
  std::optional<std::string> svg;
};

// Replaces `out` with the profiles named in `list`, or gives the message for the first unknown
// name. A name given twice is kept once, at its first place.
std::optional<std::string> profiles(const std::string& list, std::vector<PlayerProfile>& out) {
  out.clear();
  std::size_t from = 0;
  // The bound is `<=` so that the empty name after a trailing comma is looked up too: in "steady,"
  // the second round starts at 7, the size. In "steady,casual" the last round sets `from` to 14,
  // past the size of 13, and the loop ends.
  while (from <= list.size()) {
    const std::size_t comma = std::min(list.find(',', from), list.size());
    const std::string name = list.substr(from, comma - from);
    const auto p = profileByName(name);
    if (!p) return "--profile " + list + ": \"" + name + "\" is not steady, collector or casual";
    if (std::find(out.begin(), out.end(), *p) == out.end()) out.push_back(*p);
    from = comma + 1;
  }
  return std::nullopt;
}

// Gives the options, or the message naming the word at fault.
std::optional<std::string> parse(const std::vector<std::string>& args, BalanceOptions& o) {
  CommandWords words(args);
  while (words.next()) {
    const std::string word = words.option();
    const std::string given = words.word();
    if (word == "--help" || word == "-h") {
      o.help = true;
    } else if (word == "--json" || word == "--check") {
      if (words.hasInlineValue()) return word + " takes no value";
      (word == "--json" ? o.json : o.check) = true;
    } else if (word == "--players" || word == "--days" || word == "--seed" || word == "--daily-reward" ||
               word == "--profile" || word == "--svg" || word == "--res" || word == "--threads") {
      const auto v = words.value();
      // An empty inline value, as in "--players=", counts as missing.
      if (!v || v->empty()) return word + " needs a value";
      if (word == "--players") {
        const auto n = wholeNumber<int>(*v);
        if (!n || *n < 1 || *n > MAX_PLAYERS) return "--players " + *v + ": not a whole number from 1 to 10000";
        o.setup.players = *n;
      } else if (word == "--days") {
        const auto n = wholeNumber<int>(*v);
        if (!n || *n < 1 || *n > MAX_DAYS) return "--days " + *v + ": not a whole number from 1 to 365";
        o.setup.days = *n;
      } else if (word == "--seed") {
        const auto n = wholeNumber<std::uint64_t>(*v);
        if (!n) return "--seed " + *v + ": not a whole number of 0 or more";
        o.setup.seed = *n;
      } else if (word == "--daily-reward") {
        // A signed type reads "-5" as a number, so the lower bound is what turns it away.
        const auto n = wholeNumber<std::int64_t>(*v);
        if (!n || *n < 0 || *n > 1'000'000'000)
          return "--daily-reward " + *v + ": not a whole number from 0 to 1000000000";
        o.setup.dailyReward = *n;
      } else if (word == "--threads") {
        const auto n = wholeNumber<int>(*v);
        if (!n || *n < 1 || *n > MAX_THREADS) return "--threads " + *v + ": not a whole number from 1 to 64";
        o.setup.threads = *n;
      } else if (word == "--profile") {
        // The list replaces the setup's own, so of several --profile options the last one counts.
        if (auto fault = profiles(*v, o.setup.profiles)) return fault;
      } else if (word == "--svg") {
        o.svg = *v;
      } else {
        // Only --res is left here. An option added to the list above without its own branch would
        // end up as the resource root.
        o.setup.resourceRoot = *v;
      }
    } else {
      return "unknown option " + given;
    }
  }
  return std::nullopt;
}

}  // namespace

int balanceCommand(const std::vector<std::string>& args) { return balanceCommand(args, std::cout, std::cerr); }

int balanceCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  BalanceOptions o;
  // The defaults go in before parse(), which overwrites them with what was given.
  o.setup.dailyReward = DEFAULT_SIGNIN_GOLD;
  // hardware_concurrency() gives 0 when the count is unknown, which the clamp makes 1; 16
  // processors give 4.
  o.setup.threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
  if (auto fault = parse(args, o)) {
    err << "mirelux balance: " << *fault << "\n" << usage();
    return 2;
  }
  if (o.help) {
    out << usage();
    return 0;
  }
  if (o.setup.resourceRoot.empty()) o.setup.resourceRoot = defaultResourceRoot();
  if (o.setup.resourceRoot.empty()) {
    err << "mirelux balance: the game's resources were not found; give their directory with --res DIR\n";
    return 2;
  }

  const auto began = std::chrono::steady_clock::now();
  err << "mirelux balance: " << o.setup.players << " players of each profile over " << o.setup.days << " days, seed "
      << o.setup.seed << "\n";
  BalanceReport report;
  FoodNames names;
  try {
    report = AnalyseBalance(o.setup).run();
    names = foodNames(o.setup.resourceRoot);
  } catch (const TableError& e) {
    err << "mirelux balance: " << e.what() << "\n";
    return 1;
  }
  const std::vector<BalanceGoal> goals = checkBalanceGoals(report);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  // Rounds to one decimal: 12.36 becomes 124.1, is cut to 124 and prints as 12.4.
  err << "mirelux balance: simulated in " << static_cast<int>(seconds * 10 + 0.5) / 10.0 << " s\n";

  if (o.svg) {
    std::ofstream file(*o.svg, std::ios::binary | std::ios::trunc);
    file << balancePlot(report);
    // Closing flushes what is still buffered, so the test below sees a late write error as well as
    // a failed opening.
    file.close();
    if (!file) {
      err << "mirelux balance: --svg " << *o.svg << ": the picture could not be written\n";
      return 1;
    }
  }
  if (o.json)
    out << balanceJson(report, goals, names).dump(2) << "\n";
  else
    out << balanceText(report, goals, names);

  // Broken goals change the exit code only with --check; by now the report has been printed either
  // way.
  const bool broken = std::any_of(goals.begin(), goals.end(), [](const BalanceGoal& g) { return !g.met; });
  return o.check && broken ? 3 : 0;
}

}  // namespace mirelux
