#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/FateGenerator.h"

namespace mirelux {

class Registry;

// AGM: the analysis' private state, nothing but a timeline.
struct AnalyseState {
  Fate fate;
};

// Pet kinds by id: cats, dogs and the sheep.
inline constexpr std::int64_t LAST_CAT_ID = 16;
inline constexpr std::int64_t LAST_DOG_ID = 21;
inline constexpr std::int64_t SHEEP_ID = 22;

struct KindsSeen {
  int cats = 0;
  int dogs = 0;
  int sheep = 0;
};

// What one run yielded.
struct RunYield {
  struct Visit {
    int positionId = 0;
    std::int64_t petId = 0;
    std::string petName;
    std::int64_t giftId = 0;
    std::string giftNameText;
    std::int64_t giftNum = 0;
  };
  int run = 0;
  std::vector<Visit> visits;  // places 1 to 5, each in list order
  std::int64_t income = 0;
  std::int64_t profit = 0;
  KindsSeen kinds;       // seen in runs 1 to this one
  bool counted = false;  // part of the average (profit below 50)
};

// What a series yielded.
struct SeriesYield {
  std::int64_t foodId = 0;
  std::vector<RunYield> runs;
  int countedRuns = 0;
  std::int64_t incomingSum = 0;
  double average = 0;    // mean profit of the counted runs; 0 when no run was counted
  double meanOfAll = 0;  // mean profit of every run; 0 for a series of no runs
};

// The yield analysis: the twin of the live generator (the same rules, the same code)
// working on its own timeline AGM instead of GM's. It never touches GM, logs nothing
// and saves nothing.
class Analyse : public FateGenerator {
 public:
  // Runs whose profit reaches this are left out of the average.
  static constexpr std::int64_t COUNTED_PROFIT_LIMIT = 50;

  explicit Analyse(Registry& registry);

  Fate& fate() override { return AGM.fate; }

  // A series of `runs` runs (100 in the game) for a food, printed run by run with the
  // average at the end, followed by a line that says which runs the average counts and
  // gives the mean of all runs beside it. A food the things table does not know prints a
  // line and runs nothing.
  SeriesYield create100Fate(std::int64_t foodId, int runs = 100);
  // One run on a fresh AGM at moment t; gives its profit.
  std::int64_t createFate(std::int64_t foodId, std::int64_t time, int run);
  // Prints the run's pet, gift and summary lines and gives its profit.
  std::int64_t printAnalyse(std::int64_t foodId, int run);

  const SeriesYield& lastSeries() const { return series_; }

  AnalyseState AGM;
  std::map<std::int64_t, bool> PETS;  // by pet id: seen in a run of this series
  std::int64_t INCOMINGSUM = 0;
  int countedRuns = 0;

 private:
  RunYield measureRun(std::int64_t foodId, int run);
  KindsSeen kindsSeen() const;

  SeriesYield series_;
  RunYield lastRun_;
};

}  // namespace mirelux
