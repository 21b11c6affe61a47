/*
 * Judges a balance report against bands of wanted values and gives a list of goals, each with its
 * figure, its band as text and whether it was met. rarestPets ranks the pets by the share they
 * reach in their best food; foodPurposes builds on that ranking to give foods their roles, and
 * checkBalanceGoals uses both. The report is only read. Goals whose subject is absent from the
 * report are left out of the list, not marked as unmet.
 */
#include "core/AnalyseBalanceGoals.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "core/Analyse.h"

namespace mirelux {

namespace {

std::string fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

std::string percent(double share) { return fixed(100.0 * share, 1) + "%"; }

std::string hours(std::int64_t seconds) { return fixed(static_cast<double>(seconds) / 3600.0, 1) + " h"; }

// A figure of none lies beyond the days simulated, so with 40 days it reads "more than 40".
std::string daysFigure(const std::optional<double>& d, int days) {
  return d ? fixed(*d, 1) : "more than " + std::to_string(days);
}

std::string petLabel(const BalanceReport& r, std::int64_t pet) {
  auto it = r.petNames.find(pet);
  return (it != r.petNames.end() ? it->second + " " : std::string()) + "(pet " + std::to_string(pet) + ")";
}

bool isCat(std::int64_t pet) { return pet >= 1 && pet <= LAST_CAT_ID; }
bool isDog(std::int64_t pet) { return pet > LAST_CAT_ID && pet <= LAST_DOG_ID; }

// At least one of the two bounds must be given, because the last branch of the band text reads
// *most without a check. A profile that was not simulated adds no goal.
void daysGoal(std::vector<BalanceGoal>& goals, const BalanceReport& r, PlayerProfile p, std::optional<double> least,
              std::optional<double> most) {
  const ProfileFigures* f = r.profile(p);
  if (!f) return;
  const auto& median = f->daysToComplete.median;
  BalanceGoal g;
  g.name = std::string(profileName(p)) + ": median days to meet every pet";
  g.figure = daysFigure(median, r.setup.days);
  if (least && most)
    g.band = fixed(*least, 0) + " to " + fixed(*most, 0);
  else if (least)
    g.band = "at least " + fixed(*least, 0);
  else
    g.band = "at most " + fixed(*most, 0);
  // A median beyond the days played is more than any bound below them.
  const bool aboveLeast = !least || !median || *median >= *least;
  // A missing median fails any upper bound: for a band of 20 to 30, a median of 25 meets both
  // tests, while none passes the lower one and fails here.
  const bool belowMost = !most || (median && *median <= *most);
  g.met = aboveLeast && belowMost;
  goals.push_back(std::move(g));
}

}  // namespace

// The pairs sort by share and then by pet id. With best shares of 0.4 for pet 1 and 0.02 for pets
// 3 and 7, a count of 2 gives 3 and 7. When no unit was put, no pet has a best food and the list
// is empty.
std::vector<std::int64_t> rarestPets(const BalanceReport& report, int count) {
  std::vector<std::pair<double, std::int64_t>> byShare;
  for (const auto& [pet, name] : report.petNames)
    if (auto best = report.bestFood(pet)) byShare.emplace_back(best->second, pet);
  std::sort(byShare.begin(), byShare.end());
  std::vector<std::int64_t> out;
  for (const auto& [share, pet] : byShare) {
    if (static_cast<int>(out.size()) >= count) break;
    out.push_back(pet);
  }
  return out;
}

FoodPurposes foodPurposes(const BalanceReport& report, int rarePets) {
  FoodPurposes p;
  const FoodFigures* cheapest = nullptr;
  const FoodFigures* longest = nullptr;
  for (const FoodFigures& f : report.foods) {
    // Strict comparisons here and below keep the first food among equals, so a tie goes to the
    // food listed earlier.
    if (!cheapest || f.price < cheapest->price) cheapest = &f;
    if (!longest || f.duration > longest->duration) longest = &f;
  }
  if (cheapest) p.everyday = cheapest->foodId;
  if (longest) p.night = longest->foodId;

  std::vector<std::int64_t> rareCats;
  for (std::int64_t pet : rarestPets(report, rarePets))
    if (isCat(pet)) rareCats.push_back(pet);
  // When none of the rarest pets is a cat, all pets are ranked and the rarest cat stands in, so
  // the role can still be filled.
  if (rareCats.empty()) {
    const auto cats = rarestPets(report, static_cast<int>(report.petNames.size()));
    const auto cat = std::find_if(cats.begin(), cats.end(), isCat);
    if (cat != cats.end()) rareCats.push_back(*cat);
  }
  // Starting from 0 with a strict test means that a food in which none of these cats came is never
  // chosen. The shares are added up: 0.02 and 0.03 give 0.05, which beats a food with 0.04 for one
  // cat alone.
  double most = 0;
  for (const FoodFigures& f : report.foods) {
    double sum = 0;
    for (std::int64_t cat : rareCats)
      if (auto it = f.petShare.find(cat); it != f.petShare.end()) sum += it->second;
    if (f.units > 0 && sum > most) most = sum, p.rareCats = f.foodId;
  }

  std::map<std::int64_t, int> dogsBest;  // food -> dogs whose best food it is
  for (const auto& [pet, name] : report.petNames)
    if (isDog(pet))
      if (auto best = report.bestFood(pet)) ++dogsBest[best->first];
  int dogs = 0;
  // The map runs in food id order and the test is strict, so the lower id wins when two foods are
  // best for the same number of dogs.
  for (const auto& [food, n] : dogsBest)
    if (n > dogs) dogs = n, p.dogs = food;
  return p;
}

std::vector<BalanceGoal> checkBalanceGoals(const BalanceReport& report, const BalanceGoalBands& bands) {
  std::vector<BalanceGoal> goals;
  daysGoal(goals, report, PlayerProfile::Steady, bands.steadyLeast, bands.steadyMost);
  daysGoal(goals, report, PlayerProfile::Collector, bands.collectorLeast, std::nullopt);
  daysGoal(goals, report, PlayerProfile::Casual, std::nullopt, bands.casualMost);

  for (std::int64_t pet : rarestPets(report, bands.rarePets)) {
    // The dereference is valid because rarestPets lists only pets for which bestFood gave a
    // result.
    const auto best = *report.bestFood(pet);
    goals.push_back(BalanceGoal{"rare " + petLabel(report, pet) + ": share of the units of its best food (food " +
                                    std::to_string(best.first) + ")",
                                percent(best.second), "under " + percent(bands.rareShareBelow),
                                best.second < bands.rareShareBelow});
  }

  const FoodPurposes p = foodPurposes(report, bands.rarePets);
  {
    BalanceGoal g;
    g.name = "each food has a purpose";
    g.figure = "everyday food " + std::to_string(p.everyday) + ", night food " + std::to_string(p.night) +
               ", rare cats' food " + std::to_string(p.rareCats) + ", dogs' food " + std::to_string(p.dogs);
    g.band = "four different foods, one purpose each";
    std::vector<std::int64_t> roles{p.everyday, p.night, p.rareCats, p.dogs};
    // Both adjacent_find and binary_search below depend on this sort. Roles of 1, 4, 4 and 7 fail
    // because the equal ids end up side by side, and an id of 0, which counts as a role without a
    // food, comes to the front.
    std::sort(roles.begin(), roles.end());
    const bool distinct = std::adjacent_find(roles.begin(), roles.end()) == roles.end() && roles.front() != 0;
    // Also demands that no food is left without a role, so a table of five foods cannot meet this
    // goal.
    bool everyFood = true;
    for (const FoodFigures& f : report.foods)
      everyFood = everyFood && std::binary_search(roles.begin(), roles.end(), f.foodId);
    g.met = distinct && everyFood;
    goals.push_back(std::move(g));
  }
  // Without a night food in the report the lookup gives null and this goal is left out.
  if (const FoodFigures* night = report.food(p.night))
    goals.push_back(BalanceGoal{"the night food (food " + std::to_string(p.night) + ") lasts the night",
                                hours(night->duration), "at least " + hours(bands.nightSeconds),
                                night->duration >= bands.nightSeconds});

  // At a price of 20, a mean income of 35 leaves a profit of 15 and meets the goal; income must
  // stay under twice the price. A food that was never put has a mean of 0, so the units test keeps
  // it from passing unmeasured.
  for (const FoodFigures& f : report.foods)
    goals.push_back(BalanceGoal{"food " + std::to_string(f.foodId) + ": profit per unit below its price",
                                fixed(f.meanProfit, 1), "under " + std::to_string(f.price),
                                f.units > 0 && f.meanProfit < static_cast<double>(f.price)});
  // Each food against the best yield of the foods that last less (foods of equal
  // duration are not ordered).
  for (const FoodFigures& f : report.foods) {
    const FoodFigures* bestShorter = nullptr;
    // Beating the best of the shorter foods means beating all of them, so one comparison is
    // enough. Foods with the shortest duration have nothing to be compared with and get no goal.
    for (const FoodFigures& s : report.foods)
      if (s.duration < f.duration && (!bestShorter || s.meanProfit > bestShorter->meanProfit)) bestShorter = &s;
    if (!bestShorter) continue;
    goals.push_back(BalanceGoal{"food " + std::to_string(f.foodId) + " (" + hours(f.duration) +
                                    "): profit per unit above every food that lasts less",
                                fixed(f.meanProfit, 1),
                                "above " + fixed(bestShorter->meanProfit, 1) + " (food " +
                                    std::to_string(bestShorter->foodId) + ", " + hours(bestShorter->duration) + ")",
                                f.meanProfit > bestShorter->meanProfit});
  }
  return goals;
}

}  // namespace mirelux
