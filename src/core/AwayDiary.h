#pragma once
#include <cstdint>
#include <vector>

#include "core/GameState.h"

namespace mirelux {

// One visit in the diary: a stay on a place that touched the time the player was away.
struct DiaryEntry {
  std::int64_t begin = 0;
  std::int64_t over = 0;
  int positionId = 0;
  std::int64_t petId = 0;
  std::int64_t giftId = 0;
  std::int64_t giftNum = 0;
  bool stillHere = false;  // the stay goes on: its gifts come when it ends
  bool newPet = false;     // the pet's first visit ever
  bool operator==(const DiaryEntry&) const = default;
};

struct AwayDiary {
  std::int64_t from = 0;
  std::int64_t to = 0;
  std::vector<DiaryEntry> entries;  // in time order of arrival
  bool empty() const { return entries.empty(); }
};

// Absences shorter than this get no diary.
inline constexpr std::int64_t AWAY_DIARY_MIN_ABSENCE = 10 * 60;
// How far back the pet book's diary reaches.
inline constexpr std::int64_t DIARY_KEEP_SECONDS = 7 * 24 * 3600;

// Who came while the player was away between `from` and `to`, read from what the
// settlement recorded (the stays that ended, with their gifts) and from the timeline
// (the stays that began and go on). A stay counts when it began or ended in the window.
// A pet is new on its first visit in the window when no stay of it began before.
AwayDiary diaryBetween(const GameState& state, std::int64_t from, std::int64_t to);

}  // namespace mirelux
