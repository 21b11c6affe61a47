/*
 * Decides by the owner field which queued records a player may post; the log itself is never
 * changed. mayPost is the one rule that both nextFor and heldFrom apply.
 */
#include "core/RecordOwners.h"

#include <algorithm>

namespace mirelux {

bool RecordOwners::mayPost(const EventRecord& record, const std::string& player) {
  return record.owner.empty() || record.owner == player;
}

std::optional<std::size_t> RecordOwners::nextFor(const std::deque<EventRecord>& log, const std::string& player) {
  // With owners "B", "" and "A", player "A" gets place 1.
  for (std::size_t k = 0; k < log.size(); ++k)
    if (mayPost(log[k], player)) return k;
  return std::nullopt;
}

std::map<std::string, std::size_t> RecordOwners::countByOwner(const std::deque<EventRecord>& log) {
  std::map<std::string, std::size_t> counts;
  for (const auto& r : log) ++counts[r.owner];
  return counts;
}

std::size_t RecordOwners::heldFrom(const std::deque<EventRecord>& log, const std::string& player) {
  return static_cast<std::size_t>(
      std::count_if(log.begin(), log.end(), [&](const EventRecord& r) { return !mayPost(r, player); }));
}

}  // namespace mirelux
