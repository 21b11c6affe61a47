/*
 * Simulates many players on worker threads and condenses their runs into figures by profile and by
 * food. run loads the tables, lists one job per player, lets the workers fill one result slot per
 * job and starts summing only after all threads have joined. The job order matters twice: it ties
 * a result to its player, and it lets the results be cut into one block per profile. Seeds come
 * from the setup's seed, the profile and the index, so it makes no difference which worker plays a
 * job.
 */
#include "core/AnalyseBalance.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <mutex>
#include <thread>

#include "core/ConfigTables.h"

namespace mirelux {

namespace {

// splitmix64: spreads nearby inputs over the whole range, so that the players' streams
// have nothing in common.
std::uint64_t mix(std::uint64_t x) {
  // Unsigned arithmetic wraps, so overflow is well defined here. Each step can be undone, so two
  // different inputs never give the same output.
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

// Mixes after each part instead of XORing the parts together, since 1 ^ 2 equals 2 ^ 1 and profile
// 1 with index 2 would then share a seed with profile 2 with index 1. Changing the order changes
// every simulated game.
std::uint64_t playerSeed(std::uint64_t seed, PlayerProfile profile, int index, std::uint64_t stream) {
  return mix(mix(mix(mix(seed) ^ static_cast<std::uint64_t>(profile)) ^ static_cast<std::uint64_t>(index)) ^ stream);
}

Spread spreadOf(const std::vector<std::optional<double>>& values) {
  return Spread{nearestRank(values, 0.5), nearestRank(values, 0.1), nearestRank(values, 0.9)};
}

ProfileFigures sumUp(PlayerProfile profile, const std::vector<PlayerRun>& runs, int days) {
  ProfileFigures f;
  f.profile = profile;
  f.players = static_cast<int>(runs.size());
  std::vector<std::optional<double>> complete;
  for (const PlayerRun& run : runs) {
    // Players who never finished go in as none, so the spread covers all players and not just
    // those who completed the book.
    complete.push_back(run.daysToComplete);
    f.completed += run.daysToComplete.has_value();
    f.rewardGold += run.rewardGold;
    f.giftGold += run.giftGold;
    f.spentGold += run.spentGold;
    f.units += static_cast<std::int64_t>(run.units.size());
  }
  f.daysToComplete = spreadOf(complete);
  for (int d = 0; d < days; ++d) {
    std::vector<std::optional<double>> gold, pets;
    for (const PlayerRun& run : runs) {
      // at throws when a run holds fewer than `days` entries, so every run must have one figure
      // for each day played.
      gold.emplace_back(static_cast<double>(run.goldByDay.at(static_cast<std::size_t>(d))));
      pets.emplace_back(static_cast<double>(run.petsByDay.at(static_cast<std::size_t>(d))));
    }
    f.byDay.push_back(DayFigures{spreadOf(gold), spreadOf(pets)});
  }
  return f;
}

}  // namespace

// With a reward of 100, gifts of 300 and 200 spent, the gain is 200 and the share is 0.5. A gain
// of zero or less gives 1 and avoids the division.
double ProfileFigures::rewardShare() const {
  const double gained = static_cast<double>(rewardGold + giftGold - spentGold);
  return gained > 0 ? static_cast<double>(rewardGold) / gained : 1.0;
}

// The pointer leads into the report's own vector, so it holds only while the report lives and
// profiles is not changed.
const ProfileFigures* BalanceReport::profile(PlayerProfile p) const {
  for (const ProfileFigures& f : profiles)
    if (f.profile == p) return &f;
  return nullptr;
}

const FoodFigures* BalanceReport::food(std::int64_t foodId) const {
  for (const FoodFigures& f : foods)
    if (f.foodId == foodId) return &f;
  return nullptr;
}

std::optional<std::pair<std::int64_t, double>> BalanceReport::bestFood(std::int64_t petId) const {
  std::optional<std::pair<std::int64_t, double>> best;
  for (const FoodFigures& f : foods) {
    if (f.units == 0) continue;
    auto it = f.petShare.find(petId);
    const double share = it != f.petShare.end() ? it->second : 0.0;
    // The strict comparison keeps the earlier food of a tie, which is the lower id because run
    // fills foods in id order. Foods without units are skipped, as their share of 0 measures
    // nothing.
    if (!best || share > best->second) best = std::make_pair(f.foodId, share);
  }
  return best;
}

std::optional<double> nearestRank(std::vector<std::optional<double>> values, double q) {
  if (values.empty()) return std::nullopt;
  // Two values of none compare as equal, which std::sort needs for a valid ordering.
  std::sort(values.begin(), values.end(), [](const std::optional<double>& a, const std::optional<double>& b) {
    if (!a || !b) return a.has_value() && !b.has_value();
    return *a < *b;
  });
  const auto n = static_cast<double>(values.size());
  // For 40 values and q 0.9 the rank is 36; for 5 values and q 0.5 it is ceil(2.5) = 3. The small
  // subtraction keeps a product that rounding left just above a whole number from moving up a
  // rank, and the clamp keeps rank - 1 inside the list.
  auto rank = static_cast<std::size_t>(std::ceil(q * n - 1e-9));
  rank = std::clamp<std::size_t>(rank, 1, values.size());
  return values[rank - 1];
}

std::uint64_t AnalyseBalance::gameSeed(std::uint64_t seed, PlayerProfile profile, int index) {
  return playerSeed(seed, profile, index, 1);
}

std::uint64_t AnalyseBalance::habitSeed(std::uint64_t seed, PlayerProfile profile, int index) {
  return playerSeed(seed, profile, index, 2);
}

AnalyseBalance::AnalyseBalance(BalanceSetup setup) : setup_(std::move(setup)) {}

BalanceReport AnalyseBalance::run() {
  const ConfigTables tables = ConfigTables::load(setup_.resourceRoot);
  BalanceReport report;
  report.setup = setup_;
  for (const auto& [id, pet] : tables.PetsTable) report.petNames[id] = pet.petName;
  for (const auto& [id, gift] : tables.GiftsTable) report.giftNames[id] = gift.giftNameText;

  // Every player of every profile, played by `threads` workers; each result lands in its
  // own slot, so the report is the same whatever the number of workers.
  struct Job {
    PlayerProfile profile;
    int index;
  };
  std::vector<Job> jobs;
  for (PlayerProfile profile : setup_.profiles)
    for (int k = 0; k < setup_.players; ++k) jobs.push_back(Job{profile, k});
  std::vector<PlayerRun> runs(jobs.size());
  // Shared by all workers: next++ is atomic, so each job index is handed out once.
  std::atomic<std::size_t> next{0};
  std::exception_ptr failure;
  std::mutex failureLock;
  auto work = [&] {
    for (std::size_t j = next++; j < jobs.size(); j = next++) {
      try {
        PlayerSetup s;
        s.resourceRoot = setup_.resourceRoot;
        s.profile = jobs[j].profile;
        s.days = setup_.days;
        s.start = setup_.start;
        s.dailyReward = setup_.dailyReward;
        s.gameSeed = gameSeed(setup_.seed, jobs[j].profile, jobs[j].index);
        s.habitSeed = habitSeed(setup_.seed, jobs[j].profile, jobs[j].index);
        // No lock is needed: runs has its full size before the threads start, and each worker
        // writes only to the slots of its own jobs.
        runs[j] = AnalysePlayer(s).play();
      } catch (...) {
        std::lock_guard<std::mutex> hold(failureLock);
        // Only the first failure is kept. An exception that left a thread's function would end the
        // program, so it is carried to the calling thread instead. Moving next to the end stops
        // the others once their current job is done.
        if (!failure) failure = std::current_exception();
        next = jobs.size();
      }
    }
  };
  // At least one worker and no more than there are jobs: 0 threads gives 1, and 8 threads for 3
  // jobs gives 3.
  const int workers = std::clamp(setup_.threads, 1, std::max(1, static_cast<int>(jobs.size())));
  std::vector<std::thread> pool;
  // Counts from 1 because the calling thread is a worker itself.
  for (int w = 1; w < workers; ++w) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  // Comes after the joins, since the threads use this function's locals by reference.
  if (failure) std::rethrow_exception(failure);

  struct FoodSums {
    std::int64_t units = 0, income = 0;
    std::map<std::int64_t, std::int64_t> unitsWithPet;
  };
  std::map<std::int64_t, FoodSums> sums;
  for (const PlayerRun& run : runs)
    for (const UnitYield& u : run.units) {
      FoodSums& f = sums[u.foodId];
      ++f.units;
      f.income += u.income;
      for (std::int64_t pet : u.pets) ++f.unitsWithPet[pet];
    }
  std::size_t from = 0;
  for (PlayerProfile profile : setup_.profiles) {
    const auto n = static_cast<std::size_t>(setup_.players);
    // Relies on the jobs being listed profile by profile: with 100 players each, the second
    // profile owns runs 100 to 199.
    const std::vector<PlayerRun> ofProfile(runs.begin() + static_cast<std::ptrdiff_t>(from),
                                           runs.begin() + static_cast<std::ptrdiff_t>(from + n));
    report.profiles.push_back(sumUp(profile, ofProfile, setup_.days));
    from += n;
  }

  for (const auto& [id, thing] : tables.ThingsTable) {
    FoodFigures f;
    f.foodId = id;
    f.price = thing.thingsPrice;
    f.duration = thing.duration;
    // For a food that nobody put, this creates an empty sum, so the food still gets its row, with
    // 0 units and means of 0.
    const FoodSums& s = sums[id];
    f.units = s.units;
    if (s.units > 0) {
      f.meanIncome = static_cast<double>(s.income) / static_cast<double>(s.units);
      f.meanProfit = f.meanIncome - static_cast<double>(f.price);
    }
    // Goes over the pet table and not the pets seen, so petShare has an entry for every pet, 0 for
    // those that never came.
    for (const auto& [pet, record] : tables.PetsTable) {
      auto it = s.unitsWithPet.find(pet);
      const std::int64_t with = it != s.unitsWithPet.end() ? it->second : 0;
      f.petShare[pet] = s.units > 0 ? static_cast<double>(with) / static_cast<double>(s.units) : 0.0;
    }
    report.foods.push_back(std::move(f));
  }
  return report;
}

}  // namespace mirelux
