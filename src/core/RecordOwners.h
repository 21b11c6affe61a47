#pragma once
#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <string>

#include "core/EventRecord.h"

namespace mirelux {

// Whose turn it is in the upload queue. A record goes out only under the session of the
// player it belongs to (EventRecord::owner); one that names no player goes out under
// whoever is logged in. The records of a player who is not logged in are held, never
// dropped, while those of the logged-in player go on past them; each player's records
// keep their order, since the oldest one that may go is always the next.
class RecordOwners {
 public:
  // The place in `log` of the next record `player` may post, or nothing.
  static std::optional<std::size_t> nextFor(const std::deque<EventRecord>& log, const std::string& player);
  // Whether `player` may post `record`.
  static bool mayPost(const EventRecord& record, const std::string& player);
  // How many records each player has in `log`; "" counts those that name no player.
  static std::map<std::string, std::size_t> countByOwner(const std::deque<EventRecord>& log);
  // How many records of `log` wait for another player than `player`.
  static std::size_t heldFrom(const std::deque<EventRecord>& log, const std::string& player);
};

}  // namespace mirelux
