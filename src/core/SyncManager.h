#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "base/Scheduler.h"
#include "core/StateSnapshot.h"

namespace mirelux {

class Registry;

// The settlement: plays the timeline back against the clock. A pass tells what the box
// and the places hold at a moment, records and removes what is over, and credits what
// the timeline says happened by then (arrivals, departures with their gifts, an empty
// box). The start-up replay, the 2-second tick and the own island's pass are the same
// pass, so the island comes out the same whether the game runs, sleeps or restarts.
//
// A pass and a tick are each one change of the store (DataManager::Change): the saves
// that arrivals and departures ask for are written once, at its end, before the events
// reach the log; nothing is shown in between, since the whole call runs inside one
// dispatch of the frame loop.
class SyncManager {
 public:
  explicit SyncManager(Registry& registry);

  // One pass at moment t (never before the last settled instant): every stay that has
  // begun by t is credited its arrival once, every stay that has ended by t its
  // departure and gifts once, and a box that ran empty its event, all with the
  // timeline's times and in time order. Gives the snapshot.
  StateSnapshot syncFromFate(std::int64_t t);
  // The game's time: the wall clock, but never before the last settled instant, so that
  // a clock set back neither settles nor draws anything twice.
  std::int64_t now() const;
  // The start-up replay and the start of the 2-second timer (created once).
  void syncOnStart();
  // The timer's callback.
  void syncBySchedule();
  // An arrival and a departure, each logged and saved.
  void petComming(std::int64_t petId, std::int64_t moment);
  void petLeaving(std::int64_t petId, std::int64_t giftId, std::int64_t giftNum, std::int64_t moment);

  bool hasTimer() const { return _schedule.has_value(); }

 private:
  struct Happening;
  struct Pass;
  void settlePlace(Pass& pass, int positionId);
  void settleBox(Pass& pass);
  void credit(Pass& pass);
  void keepRecords(Pass& pass);
  void debugLine(const std::string& text);

  Registry& reg_;
  std::optional<Scheduler::TimerId> _schedule;
};

}  // namespace mirelux
