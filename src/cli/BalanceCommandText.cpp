/*
 * Renders a finished balance report in two forms from the same figures: aligned text tables and
 * one JSON document. The food names are read separately, by foodNames(), and passed to both. The
 * text rounds and divides for reading, with gold per player and shares in percent, while the JSON
 * keeps the report's own sums and fractions. Small helpers settle how an absent figure looks: null
 * in JSON, and in the table of days a bound such as ">40".
 */
#include "cli/BalanceCommandText.h"

#include <cstdio>
#include <sstream>

#include "core/ConfigTables.h"

namespace mirelux {

using nlohmann::json;

namespace {

std::string fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// Fills `text` with spaces to `width`, in front when `right` is set. A longer text comes back
// whole, so it pushes its row out of line but loses nothing.
std::string pad(const std::string& text, std::size_t width, bool right = false) {
  // Widths count characters, not bytes: pet and food names may be written in any script.
  std::size_t chars = 0;
  // Skips UTF-8 continuation bytes, which have the form 10xxxxxx: "é" is the bytes C3 A9 and
  // counts as one.
  for (unsigned char c : text) chars += (c & 0xC0) != 0x80;
  if (chars >= width) return text;
  const std::string fill(width - chars, ' ');
  return right ? fill + text : text + fill;
}

// An absent figure is shown as lying beyond the days simulated: ">40" for 40 days.
std::string daysText(const std::optional<double>& d, int days) { return d ? fixed(*d, 1) : ">" + std::to_string(days); }

std::string hoursText(std::int64_t seconds) {
  const double h = static_cast<double>(seconds) / 3600.0;
  // Whole hours go without a decimal: 7200 seconds give "2 h", 5400 give "1.5 h".
  return (h == static_cast<double>(static_cast<std::int64_t>(h)) ? fixed(h, 0) : fixed(h, 1)) + " h";
}

std::string visitsText(PlayerProfile p) {
  const std::size_t n = visitHabit(p).hours.size();
  return std::to_string(n) + (n == 1 ? " visit" : " visits") + " a day";
}

json spreadJson(const Spread& s) {
  auto v = [](const std::optional<double>& d) { return d ? json(*d) : json(nullptr); };
  return json{{"median", v(s.median)}, {"p10", v(s.p10)}, {"p90", v(s.p90)}};
}

}  // namespace

FoodNames foodNames(const std::filesystem::path& resourceRoot) {
  FoodNames names;
  const json file = getTableFormJsonFile(resourceRoot, THINGS_TABLE_FILE);
  // Anything without the expected shape is passed over, and its food is then called by number.
  // contains() has to come before the index, since indexing a const object with a missing key is
  // undefined. An id listed twice keeps its last name.
  if (const auto it = file.find("ThingsTable"); it != file.end() && it->is_array())
    for (const json& thing : *it)
      if (thing.is_object() && thing.contains("thingsId") && thing["thingsId"].is_number_integer() &&
          thing.contains("thingsNameText") && thing["thingsNameText"].is_string())
        names[thing["thingsId"].get<std::int64_t>()] = thing["thingsNameText"].get<std::string>();
  return names;
}

std::string foodName(const FoodNames& names, std::int64_t foodId) {
  auto it = names.find(foodId);
  return it != names.end() ? it->second : "food " + std::to_string(foodId);
}

std::string balanceText(const BalanceReport& r, const std::vector<BalanceGoal>& goals, const FoodNames& names) {
  const BalanceSetup& s = r.setup;
  std::ostringstream o;
  o << "Balance: " << s.players << " players of each profile over " << s.days << " days (seed " << s.seed
    << ", daily reward " << s.dailyReward << " gold)\n\n";

  o << "Days to meet all " << r.petNames.size() << " pets (median, 10th and 90th percentile of the players)\n";
  o << "  " << pad("profile", 28) << pad("median", 8, true) << pad("p10", 8, true) << pad("p90", 8, true)
    << pad("complete", 12, true) << "\n";
  for (const ProfileFigures& p : r.profiles)
    o << "  " << pad(std::string(profileName(p.profile)) + " (" + visitsText(p.profile) + ")", 28)
      << pad(daysText(p.daysToComplete.median, s.days), 8, true) << pad(daysText(p.daysToComplete.p10, s.days), 8, true)
      << pad(daysText(p.daysToComplete.p90, s.days), 8, true)
      << pad(std::to_string(p.completed) + "/" + std::to_string(p.players), 12, true) << "\n";

  o << "\nGold taken in over " << s.days << " days\n";
  o << "  " << pad("profile", 12) << pad("reward", 10, true) << pad("gifts", 10, true) << pad("spent", 10, true)
    << pad("reward share", 14, true) << pad("units a day", 13, true) << "\n";
  for (const ProfileFigures& p : r.profiles) {
    // The gold and units are sums over the profile's players; dividing by 1 when there are none
    // avoids a division by zero.
    const double players = p.players > 0 ? p.players : 1;
    o << "  " << pad(profileName(p.profile), 12) << pad(fixed(p.rewardGold / players, 0), 10, true)
      << pad(fixed(p.giftGold / players, 0), 10, true) << pad(fixed(p.spentGold / players, 0), 10, true)
      << pad(fixed(100 * p.rewardShare(), 0) + "%", 14, true)
      << pad(fixed(static_cast<double>(p.units) / players / s.days, 2), 13, true) << "\n";
  }
  o << "  (gold per player; the reward's share is of the gold gained: reward + gifts - spent)\n";

  o << "\nBy day: gold and pets met at the day's end (median of the players)\n";
  o << "  " << pad("day", 5, true);
  for (const ProfileFigures& p : r.profiles) o << " " << pad(profileName(p.profile), 19, true);
  o << "\n";
  for (int d = 0; d < s.days; ++d) {
    o << "  " << pad(std::to_string(d + 1), 5, true);
    for (const ProfileFigures& p : r.profiles) {
      // at() throws when a profile has fewer days than the setup, so each byDay must cover them
      // all. balanceJson() goes by the length of byDay instead.
      const DayFigures& f = p.byDay.at(static_cast<std::size_t>(d));
      o << " "
        << pad(fixed(f.gold.median.value_or(0), 0) + " gold " + pad(fixed(f.pets.median.value_or(0), 0), 2, true) +
                   " pets",
               19, true);
    }
    o << "\n";
  }

  o << "\nEach pet's share of the units of each food (units in which it came at least once)\n";
  o << "  " << pad("pet", 22);
  for (const FoodFigures& f : r.foods) o << pad("food " + std::to_string(f.foodId), 9, true);
  o << "   best\n";
  // petShare must hold each pet of petNames for each food, as at() throws on a missing one. A unit
  // counts for each pet that came in it, so a column may add up to more than 100%.
  for (const auto& [pet, name] : r.petNames) {
    o << "  " << pad(std::to_string(pet) + " " + name, 22);
    for (const FoodFigures& f : r.foods) o << pad(fixed(100 * f.petShare.at(pet), 1) + "%", 9, true);
    if (auto best = r.bestFood(pet)) o << "   food " << best->first;
    o << "\n";
  }
  o << "  " << pad("units", 22);
  for (const FoodFigures& f : r.foods) o << pad(std::to_string(f.units), 9, true);
  o << "\n";

  o << "\nProfit per unit of each food (gold of its gifts less its price, mean over units)\n";
  o << "  " << pad("food", 22) << pad("price", 7, true) << pad("lasts", 8, true) << pad("units", 8, true)
    << pad("income", 9, true) << pad("profit", 9, true) << pad("per hour", 10, true) << "\n";
  // The last column spreads the profit over the food's duration, in seconds: 10 gold over 7200
  // gives 5.0 an hour. A duration of 0 shows 0 rather than dividing by it.
  for (const FoodFigures& f : r.foods)
    o << "  " << pad(std::to_string(f.foodId) + " " + foodName(names, f.foodId), 22)
      << pad(std::to_string(f.price), 7, true) << pad(hoursText(f.duration), 8, true)
      << pad(std::to_string(f.units), 8, true) << pad(fixed(f.meanIncome, 1), 9, true)
      << pad(fixed(f.meanProfit, 1), 9, true)
      << pad(fixed(f.duration > 0 ? f.meanProfit * 3600 / static_cast<double>(f.duration) : 0, 1), 10, true) << "\n";

  int broken = 0;
  o << "\nGoals\n";
  for (const BalanceGoal& g : goals) {
    // Adds 1 for a goal not met. An empty list leaves 0 and so ends in "Every goal is met."
    broken += !g.met;
    o << "  " << (g.met ? "met     " : "BROKEN  ") << g.name << ": " << g.figure << " (goal: " << g.band << ")\n";
  }
  o << (broken == 0 ? "Every goal is met.\n"
                    : std::to_string(broken) + " of " + std::to_string(goals.size()) + " goals broken.\n");
  return o.str();
}

json balanceJson(const BalanceReport& r, const std::vector<BalanceGoal>& goals, const FoodNames& names) {
  const BalanceSetup& s = r.setup;
  json profiles = json::array();
  for (const ProfileFigures& p : r.profiles) {
    json days = json::array();
    // Days count from 1 here, as in the text table.
    for (std::size_t d = 0; d < p.byDay.size(); ++d)
      days.push_back({{"day", d + 1}, {"gold", spreadJson(p.byDay[d].gold)}, {"pets", spreadJson(p.byDay[d].pets)}});
    profiles.push_back({{"profile", profileName(p.profile)},
                        {"visitsADay", visitHabit(p.profile).hours.size()},
                        {"players", p.players},
                        {"completed", p.completed},
                        {"daysToComplete", spreadJson(p.daysToComplete)},
                        {"rewardGold", p.rewardGold},
                        {"giftGold", p.giftGold},
                        {"spentGold", p.spentGold},
                        {"rewardShare", p.rewardShare()},
                        {"units", p.units},
                        {"byDay", std::move(days)}});
  }
  json foods = json::array();
  for (const FoodFigures& f : r.foods) {
    json shares = json::object();
    // JSON keys are strings, so the pet's id is written as text; under "pets" the same id is a
    // number.
    for (const auto& [pet, share] : f.petShare) shares[std::to_string(pet)] = share;
    foods.push_back({{"foodId", f.foodId},
                     {"name", foodName(names, f.foodId)},
                     {"price", f.price},
                     {"duration", f.duration},
                     {"units", f.units},
                     {"meanIncome", f.meanIncome},
                     {"meanProfit", f.meanProfit},
                     {"petShare", std::move(shares)}});
  }
  json pets = json::array();
  for (const auto& [pet, name] : r.petNames) {
    json entry{{"petId", pet}, {"petName", name}};
    // Without a best food both keys are left out, not set to null.
    if (auto best = r.bestFood(pet)) entry.update({{"bestFood", best->first}, {"bestShare", best->second}});
    pets.push_back(std::move(entry));
  }
  json checked = json::array();
  for (const BalanceGoal& g : goals)
    checked.push_back({{"goal", g.name}, {"figure", g.figure}, {"band", g.band}, {"met", g.met}});
  const FoodPurposes purpose = foodPurposes(r);
  // nlohmann::json keeps an object's keys sorted, so the printed order is alphabetical and not the
  // order written here. The arrays can be moved in because nothing reads them afterwards.
  return json{{"players", s.players},
              {"days", s.days},
              {"seed", s.seed},
              {"dailyReward", s.dailyReward},
              {"start", s.start},
              {"profiles", std::move(profiles)},
              {"foods", std::move(foods)},
              {"pets", std::move(pets)},
              {"purposes",
               {{"everyday", purpose.everyday},
                {"night", purpose.night},
                {"rareCats", purpose.rareCats},
                {"dogs", purpose.dogs}}},
              {"goals", std::move(checked)}};
}

}  // namespace mirelux
