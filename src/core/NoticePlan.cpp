/*
 * Turns a timeline of food intervals and pet stays into a short list of notices in time order.
 * planNotices gathers food and new-pet notices that the two planners have already fitted to the
 * quiet hours, then sorts them and applies the daily limit. Nothing is remembered between calls:
 * the result follows from the arguments, with local time taken as UTC plus the settings' offset.
 */
#include "core/NoticePlan.h"

#include <algorithm>
#include <map>

namespace mirelux {

namespace {

constexpr std::int64_t DAY = 86400;

// Rounds down where C++ division rounds toward zero: floorDiv(-1, 86400) is -1, not 0. This keeps
// localSecondOfDay within 0 to 86399 for negative times too.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

std::int64_t localSecondOfDay(std::int64_t t, const NoticeSettings& s) {
  const std::int64_t local = t + s.utcOffsetSeconds;
  return local - floorDiv(local, DAY) * DAY;
}

// The moments the box goes empty after `now`: ends of food intervals that no food
// interval continues.
std::vector<std::int64_t> emptyMoments(const Fate& fate, std::int64_t now) {
  std::set<std::int64_t> begins;
  for (const auto& f : fate.catbox)
    if (f.state) begins.insert(f.begin);
  std::vector<std::int64_t> out;
  for (const auto& f : fate.catbox)
    if (f.state && f.over > now && !begins.count(f.over)) out.push_back(f.over);
  return out;
}

void planFood(const Fate& fate, std::int64_t now, const NoticeSettings& s, std::vector<Notice>& out) {
  for (const std::int64_t empty : emptyMoments(fate, now)) {
    // With a lead of 600 and 250 seconds of food left, the notice is due now and says 4 minutes;
    // with 59 seconds left, minutes is 0 and it is dropped.
    const std::int64_t at = std::max(now, empty - s.foodLeadSeconds);
    const std::int64_t minutes = (empty - at) / 60;
    if (minutes < 1) continue;  // too late to be of use
    if (inQuietHours(at, s)) continue;
    out.push_back({at, NoticeKind::FoodRunsOut, 0,
                   "Your food runs out in " + std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes")});
  }
}

void planNewPets(const Fate& fate, std::int64_t now, const NoticeSettings& s, const std::set<std::int64_t>& known,
                 const PetNameOf& petName, std::vector<Notice>& out) {
  std::map<std::int64_t, std::int64_t> firstArrival;  // pet -> earliest begin of a stay
  for (const auto& place : fate.places)
    for (const auto& stay : place) {
      if (!stay.state || known.count(stay.petId)) continue;
      auto [it, fresh] = firstArrival.emplace(stay.petId, stay.begin);
      // Places are scanned one after another, so a later place can hold an earlier stay of the
      // same pet.
      if (!fresh) it->second = std::min(it->second, stay.begin);
    }
  for (const auto& [pet, begin] : firstArrival) {
    if (begin <= now) continue;  // already here: the game shows it
    const std::int64_t at = inQuietHours(begin, s) ? quietHoursEnd(begin, s) : begin;
    out.push_back({at, NoticeKind::NewPet, pet, "A new pet came: " + petName(pet)});
  }
}

}  // namespace

std::int64_t localDayOf(std::int64_t t, const NoticeSettings& s) { return floorDiv(t + s.utcOffsetSeconds, DAY); }

bool inQuietHours(std::int64_t t, const NoticeSettings& s) {
  const std::int64_t minute = localSecondOfDay(t, s) / 60;
  const int b = s.quietBeginMinute, e = s.quietEndMinute;
  if (b == e) return false;
  // The end minute is exclusive. With 1320 to 480 the range wraps, so 23:30 (1410) and 07:59 (479)
  // are quiet and 08:00 is not.
  return b < e ? (minute >= b && minute < e) : (minute >= b || minute < e);
}

std::int64_t quietHoursEnd(std::int64_t t, const NoticeSettings& s) {
  if (!inQuietHours(t, s)) return t;
  const std::int64_t dayStart = t - localSecondOfDay(t, s);
  std::int64_t end = dayStart + std::int64_t{s.quietEndMinute} * 60;
  // At 23:00 local time, 08:00 of the same day has passed, so the end is tomorrow's; at 02:00 it
  // is still ahead.
  if (end <= t) end += DAY;
  return end;
}

std::vector<Notice> planNotices(const Fate& fate, std::int64_t now, const NoticeSettings& s,
                                const std::set<std::int64_t>& knownPets, const PetNameOf& petName) {
  std::vector<Notice> all;
  if (!s.enabled) return all;
  planFood(fate, now, s, all);
  planNewPets(fate, now, s, knownPets, petName, all);
  // The limit below keeps the first notices it meets each day, so sorting must come first; on
  // equal times food stays ahead of pets.
  std::stable_sort(all.begin(), all.end(), [](const Notice& a, const Notice& b) { return a.at < b.at; });
  std::vector<Notice> kept;
  std::map<std::int64_t, int> perDay;
  for (auto& n : all)
    if (perDay[localDayOf(n.at, s)]++ < s.mostPerDay) kept.push_back(std::move(n));
  return kept;
}

}  // namespace mirelux
