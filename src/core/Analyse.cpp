/*
 * Plays one food many times on a private timeline and measures what each run pays. create100Fate
 * resets the series and loops over createFate, which rebuilds AGM, has the inherited generator
 * fill the places and ends in printAnalyse, which calls measureRun. The measured run travels back
 * to the loop through lastRun_, not through the return value, which is only the profit. AGM lasts
 * for one run, whereas PETS, INCOMINGSUM and countedRuns last for the series.
 */
#include "core/Analyse.h"

#include "base/Clock.h"
#include "base/Console.h"
#include "core/PrintR.h"
#include "core/Registry.h"

namespace mirelux {

Analyse::Analyse(Registry& registry) : FateGenerator(registry) {}

SeriesYield Analyse::create100Fate(std::int64_t foodId, int runs) {
  Console& c = reg_.console();
  const std::string rule(25, '=');
  c.line(rule);
  c.line("    CREATING 100 FATE");
  c.line(rule);
  c.line("Analyse>>>>>>>>>create100Fate(\t" + std::to_string(foodId) + "\t)");

  // Everything is reset before the food is checked, so lastSeries never shows an older series
  // after a call with an unknown food.
  PETS.clear();
  for (const auto& [petId, pet] : reg_.tables.PetsTable) PETS[petId] = false;
  INCOMINGSUM = 0;
  countedRuns = 0;
  series_ = SeriesYield{};
  series_.foodId = foodId;

  if (!reg_.tables.ThingsTable.count(foodId)) {
    c.line("Analyse>>>>>>>>>create100Fate: food " + std::to_string(foodId) + " is not in " + THINGS_TABLE_FILE +
           "; nothing to analyse");
    return series_;
  }

  std::int64_t allSum = 0;
  for (int n = 1; n <= runs; ++n) {
    const std::int64_t profit = createFate(foodId, reg_.clock().now(), n);
    allSum += profit;
    // The test is strict: a profit of 49 counts and 50 does not, and a loss counts too. The flag
    // has to be set before push_back, which stores a copy of lastRun_.
    lastRun_.counted = profit < COUNTED_PROFIT_LIMIT;
    if (lastRun_.counted) {
      ++countedRuns;
      INCOMINGSUM += profit;
    }
    series_.runs.push_back(lastRun_);
  }
  series_.countedRuns = countedRuns;
  series_.incomingSum = INCOMINGSUM;
  // Profits of 10, 20 and 90 give an average of 30 / 2 = 15 and a meanOfAll of 120 / 3 = 40. The
  // conditions keep a series with no counted runs, or no runs at all, from dividing by zero.
  series_.average = countedRuns > 0 ? static_cast<double>(INCOMINGSUM) / countedRuns : 0.0;
  series_.meanOfAll = runs > 0 ? static_cast<double>(allSum) / runs : 0.0;
  c.line("结算 >> 平均收益(" + formatNumber(series_.average) + ")");
  // The average leaves out the runs that paid 50 or more; say so, and give the plain mean.
  const std::string all = std::to_string(runs) + (runs == 1 ? " run" : " runs");
  c.line("the average above counts " + std::to_string(countedRuns) + " of the " + all + " (a profit under " +
         std::to_string(COUNTED_PROFIT_LIMIT) + ")" + (countedRuns == 0 ? " and shows 0" : "") +
         "; the mean profit of " + (runs == 1 ? "the " : "all ") + all + " is " + formatNumber(series_.meanOfAll));
  return series_;
}

std::int64_t Analyse::createFate(std::int64_t foodId, std::int64_t time, int run) {
  // Drops the previous run's intervals, which measureRun would otherwise count again.
  AGM = AnalyseState{};
  auto thing = reg_.tables.ThingsTable.find(foodId);
  if (thing != reg_.tables.ThingsTable.end()) {
    AGM.fate.catbox.push_back(FoodInterval{time, time + thing->second.duration, true, foodId, false});
    for (int p = 1; p <= PLACE_COUNT; ++p) createFateForPosition(foodId, p, time);
    printCatboxAndPosition(time, 0);
  }
  return printAnalyse(foodId, run);
}

RunYield Analyse::measureRun(std::int64_t foodId, int run) {
  RunYield y;
  y.run = run;
  for (int p = 1; p <= PLACE_COUNT; ++p)
    for (const PlaceInterval& i : AGM.fate.place(p)) {
      // Intervals whose state is false are passed over: they give no visit, no income and no mark
      // in PETS.
      if (!i.state) continue;
      RunYield::Visit v{p, i.petId, "", i.giftId, "", i.giftNum};
      if (auto pet = reg_.tables.PetsTable.find(i.petId); pet != reg_.tables.PetsTable.end())
        v.petName = pet->second.petName;
      // A gift that the table does not know adds nothing to the income, but its visit is still
      // listed, with an empty name.
      if (auto gift = reg_.tables.GiftsTable.find(i.giftId); gift != reg_.tables.GiftsTable.end()) {
        v.giftNameText = gift->second.giftNameText;
        y.income += i.giftNum * gift->second.giftPrice;
      }
      PETS[i.petId] = true;
      y.visits.push_back(std::move(v));
    }
  // Taken after the loop has marked this run's pets, so the figures include the current run.
  y.kinds = kindsSeen();
  auto thing = reg_.tables.ThingsTable.find(foodId);
  y.profit = y.income - (thing != reg_.tables.ThingsTable.end() ? thing->second.thingsPrice : 0);
  return y;
}

// The ranges join without a gap: 16 is a cat, 17 to 21 are dogs and 22 is the sheep. Other ids are
// not counted.
KindsSeen Analyse::kindsSeen() const {
  KindsSeen k;
  for (const auto& [petId, seen] : PETS) {
    if (!seen) continue;
    if (petId >= 1 && petId <= LAST_CAT_ID)
      ++k.cats;
    else if (petId > LAST_CAT_ID && petId <= LAST_DOG_ID)
      ++k.dogs;
    else if (petId == SHEEP_ID)
      ++k.sheep;
  }
  return k;
}

// Does more than print: it replaces lastRun_ and, through measureRun, marks pets in PETS. The
// totals 16, 5 and 1 in the summary line are literals that have to agree with LAST_CAT_ID,
// LAST_DOG_ID and SHEEP_ID.
std::int64_t Analyse::printAnalyse(std::int64_t foodId, int run) {
  lastRun_ = measureRun(foodId, run);
  std::string pets = "宠物 >> ";
  std::string gifts = "礼物 >> ";
  for (const RunYield::Visit& v : lastRun_.visits) {
    pets += v.petName + "(" + std::to_string(v.petId) + ") ";
    gifts += v.giftNameText + "x" + std::to_string(v.giftNum) + " ";
  }
  const KindsSeen& k = lastRun_.kinds;
  Console& c = reg_.console();
  c.line(pets);
  c.line(gifts);
  c.line(std::string(66, '=') + " >> 第" + std::to_string(run) + "次:" + " 猫(" + std::to_string(k.cats) + "/16)" +
         " 狗(" + std::to_string(k.dogs) + "/5)" + " 羊(" + std::to_string(k.sheep) + "/1)" + " 收入(" +
         std::to_string(lastRun_.income) + ")" + " 利润(" + std::to_string(lastRun_.profit) + ")");
  return lastRun_.profit;
}

}  // namespace mirelux
