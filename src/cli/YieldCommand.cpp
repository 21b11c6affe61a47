/*
 * Turns one command line into options, builds a registry of services from them and runs a yield
 * series for a single food. parse either fills the options or gives the fault to print, and
 * nothing is loaded until the whole line has been accepted. The clock, random source, storage and
 * consoles are locals of the second yieldCommand; the registry reaches them through pointers, so
 * they are declared before it and outlive it. Results go to out, while faults and the seed go to
 * err, which leaves out as a single JSON document under --json.
 */
#include "cli/YieldCommand.h"

#include <iostream>
#include <optional>

#include <nlohmann/json.hpp>

#include "base/ScaledClock.h"
#include "base/SeededRandom.h"
#include "cli/AppSettings.h"
#include "cli/CommandWords.h"
#include "cli/StreamConsole.h"
#include "core/Analyse.h"
#include "core/ConfigTables.h"
#include "core/MemoryStorage.h"
#include "core/Registry.h"

namespace mirelux {

namespace {

using nlohmann::json;

// The same limit is spelled out in USAGE and in the --runs message in parse, so all three change
// together.
constexpr int MAX_RUNS = 1'000'000;

const char* USAGE =
    "usage: mirelux yield --food ID [--runs N] [--seed S] [--json] [--res DIR]\n"
    "  --food ID   the food to measure (a thingsId of the things table)\n"
    "  --runs N    runs in the series, 1 to 1000000 (default 100)\n"
    "  --seed S    seed of the random source (default: the clock)\n"
    "  --json      print the series as one JSON document\n"
    "  --res DIR   resource root holding res/SystemData (default: the installed or\n"
    "              built game's, as for the game itself)\n";

struct YieldOptions {
  std::optional<std::int64_t> food;
  int runs = 100;
  std::optional<std::uint64_t> seed;
  bool json = false;
  std::filesystem::path res;  // empty: found as the game finds it
  bool help = false;
};

// Gives the options, or the message naming the word at fault.
std::optional<std::string> parse(const std::vector<std::string>& args, YieldOptions& o) {
  CommandWords words(args);
  while (words.next()) {
    const std::string word = words.option();
    const std::string given = words.word();
    if (word == "--help" || word == "-h") {
      o.help = true;
    } else if (word == "--json") {
      if (words.hasInlineValue()) return "--json takes no value";
      o.json = true;
    } else if (word == "--food" || word == "--runs" || word == "--seed" || word == "--res") {
      // One fetch serves all four options, so a missing value is reported in the same way before
      // any conversion is tried.
      const auto v = words.value();
      if (!v) return word + " needs a value";
      if (word == "--food") {
        o.food = wholeNumber<std::int64_t>(*v);
        if (!o.food) return "--food " + *v + ": not a whole number";
      } else if (word == "--runs") {
        // Both ends are allowed: 1 and 1000000 pass, while 0 and 1000001 give the message. When an
        // option is repeated, the later value replaces the earlier one.
        const auto n = wholeNumber<int>(*v);
        if (!n || *n < 1 || *n > MAX_RUNS) return "--runs " + *v + ": not a whole number from 1 to 1000000";
        o.runs = *n;
      } else if (word == "--seed") {
        o.seed = wholeNumber<std::uint64_t>(*v);
        if (!o.seed) return "--seed " + *v + ": not a whole number of 0 or more";
      } else {
        o.res = *v;
      }
    } else {
      return "unknown option " + given;
    }
  }
  // --help lifts the need for --food, but it does not stop the loop: "--help --runs 0" is still a
  // fault and exits with 2.
  if (!o.help && !o.food) return "--food is required";
  return std::nullopt;
}

json kindsJson(const KindsSeen& k) { return json{{"cats", k.cats}, {"dogs", k.dogs}, {"sheep", k.sheep}}; }

// Within a run, pets and gifts are parallel arrays: entry i of both comes from the same visit, so
// one must not be filtered without the other.
json seriesJson(const SeriesYield& s, std::uint64_t seed) {
  json runs = json::array();
  for (const RunYield& r : s.runs) {
    json pets = json::array();
    json gifts = json::array();
    for (const RunYield::Visit& v : r.visits) {
      pets.push_back({{"positionId", v.positionId}, {"petId", v.petId}, {"petName", v.petName}});
      gifts.push_back({{"giftId", v.giftId}, {"giftNameText", v.giftNameText}, {"giftNum", v.giftNum}});
    }
    runs.push_back({{"run", r.run},
                    {"pets", std::move(pets)},
                    {"gifts", std::move(gifts)},
                    {"income", r.income},
                    {"profit", r.profit},
                    {"counted", r.counted},
                    {"kinds", kindsJson(r.kinds)}});
  }
  // The kinds add up over the series, so the last run's figures stand for the whole of it; a
  // series of no runs gives zeros.
  return json{{"foodId", s.foodId},
              {"seed", seed},
              {"runs", std::move(runs)},
              {"kindsSeen", s.runs.empty() ? kindsJson({}) : kindsJson(s.runs.back().kinds)},
              {"countedRuns", s.countedRuns},
              {"incomingSum", s.incomingSum},
              {"average", s.average},
              {"averageCounts", "the runs with a profit under " + std::to_string(Analyse::COUNTED_PROFIT_LIMIT)},
              {"meanOfAllRuns", s.meanOfAll}};
}

}  // namespace

int yieldCommand(const std::vector<std::string>& args) { return yieldCommand(args, std::cout, std::cerr); }

int yieldCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  YieldOptions o;
  if (auto fault = parse(args, o)) {
    err << "mirelux yield: " << *fault << "\n" << USAGE;
    return 2;
  }
  if (o.help) {
    out << USAGE;
    return 0;
  }
  // The default is looked up only when --res left the path empty. If it is still empty after that,
  // the command line has to supply it, hence exit code 2 and not 1.
  if (o.res.empty()) o.res = defaultResourceRoot();
  if (o.res.empty()) {
    err << "mirelux yield: the game's resources were not found; give their directory with --res DIR\n";
    return 2;
  }

  ScaledClock clock;
  const std::uint64_t seed = o.seed ? *o.seed : static_cast<std::uint64_t>(clock.now());
  SeededRandom random(seed);
  MemoryStorage storage;  // the analysis writes nothing
  StreamConsole text(out, err);
  CapturingConsole quiet;  // with --json only the document goes out
  Services s;
  s.clock = &clock;
  s.random = &random;
  s.storage = &storage;
  // The two consoles are of different types, so one branch is cast to the common base for the
  // conditional to have a single pointer type.
  s.console = o.json ? static_cast<Console*>(&quiet) : &text;
  s.resourceRoot = o.res;

  Registry r(std::move(s));
  try {
    r.fill();
  } catch (const TableError& e) {
    err << "mirelux yield: " << e.what() << "\n";
    return 1;
  }
  // Has to follow fill, which loads the table. Without this check create100Fate would print a line
  // and return an empty series, and the command would exit with 0. Reading *o.food is valid
  // because parse demands it unless help was asked for, and that case has already returned.
  if (!r.tables.ThingsTable.count(*o.food)) {
    err << "mirelux yield: --food " << *o.food << ": no such food in " << THINGS_TABLE_FILE << " (foods:";
    for (const auto& [id, thing] : r.tables.ThingsTable) err << " " << id;
    err << ")\n";
    return 2;
  }
  // Printed even when the clock supplied the seed, so that the same random stream can be asked for
  // again with --seed.
  err << "mirelux yield: seed " << seed << "\n";
  const SeriesYield series = r.analyse->create100Fate(*o.food, o.runs);
  if (o.json) out << seriesJson(series, seed).dump(2) << "\n";
  return 0;
}

}  // namespace mirelux
