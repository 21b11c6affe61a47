/*
 * Builds the list of visits for a time window from two sources: ended stays from the settlement's
 * records, running ones from the timeline. Both passes also note pets seen before the window,
 * which the last loop needs to mark first visits.
 */
#include "core/AwayDiary.h"

#include <algorithm>
#include <set>

namespace mirelux {

namespace {

// A stay from 50 to 100 counts for the window 0 to 100 but not for 100 to 200, while one spanning
// the whole window without starting or ending in it does not count.
bool touches(std::int64_t begin, std::int64_t over, std::int64_t from, std::int64_t to) {
  const bool came = begin >= from && begin < to;
  const bool left = over > from && over <= to;
  return came || left;
}

}  // namespace

AwayDiary diaryBetween(const GameState& state, std::int64_t from, std::int64_t to) {
  AwayDiary diary{from, to, {}};
  std::set<std::int64_t> seenBefore;
  for (const auto& r : state.Sync) {
    if (r.type != RECORD_STAY_ENDED) continue;
    // Comes before the window test, so that stays long past still make their pet a known one.
    if (r.begin < from) seenBefore.insert(r.petId);
    if (!touches(r.begin, r.over, from, to)) continue;
    diary.entries.push_back(
        {r.begin, r.over, static_cast<int>(r.positionId), r.petId, r.giftId, r.giftNum, false, false});
  }
  if (state.fate) {
    for (int p = 1; p <= PLACE_COUNT; ++p)
      for (const auto& stay : state.fate->place(p)) {
        if (stay.state && stay.begin < from) seenBefore.insert(stay.petId);
        // Stays over by `to` are left to the records above.
        if (!stay.state || stay.begin < from || stay.begin >= to || stay.over <= to) continue;
        diary.entries.push_back({stay.begin, stay.over, p, stay.petId, stay.giftId, stay.giftNum, true, false});
      }
  }
  std::stable_sort(diary.entries.begin(), diary.entries.end(), [](const DiaryEntry& a, const DiaryEntry& b) {
    return a.begin != b.begin ? a.begin < b.begin : a.positionId < b.positionId;
  });
  // A record kept twice (a handed-back state may repeat one) is one visit.
  diary.entries.erase(std::unique(diary.entries.begin(), diary.entries.end()), diary.entries.end());
  // Needs the time order: the insert succeeds just once per pet, at its earliest entry.
  for (auto& e : diary.entries)
    if (seenBefore.insert(e.petId).second) e.newPet = true;
  return diary;
}

}  // namespace mirelux
