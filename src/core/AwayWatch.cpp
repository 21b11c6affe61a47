/*
 * Turns the stored last-seen moment and the clock into the window for which a diary is drawn up.
 */
#include "core/AwayWatch.h"

namespace mirelux {

std::optional<AwayDiary> AwayWatch::cameBack(const GameState& state) {
  const std::int64_t now = clock_.now();
  // Read before `present()`, which overwrites the stored moment with the current one.
  const auto since = seen_.read();
  present();
  if (!since || now - *since < AWAY_DIARY_MIN_ABSENCE) return std::nullopt;
  AwayDiary diary = diaryBetween(state, *since, now);
  if (diary.empty()) return std::nullopt;
  return diary;
}

AwayDiary AwayWatch::lastWeek(const GameState& state) const {
  const std::int64_t now = clock_.now();
  return diaryBetween(state, now - DIARY_KEEP_SECONDS, now);
}

}  // namespace mirelux
