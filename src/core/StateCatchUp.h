#pragma once
#include <cstddef>
#include <deque>

#include "core/EventRecord.h"
#include "core/GameState.h"

namespace mirelux {

// After the main state file was found damaged, the backup it falls back on is one change
// older than the newest events in the log, which the server may already have. This brings
// the restored state forward by the events logged after its own (LastEvents): each event's
// after-values are taken into the state (gold, counts, the timeline of a put, the pet book)
// and a departure or an empty box takes its stay or its food off the timeline with its
// settlement record, so nothing is credited twice. Gives how many events it took in.
//
// A restored state without LastEvents (saved by a change that logged nothing) cannot tell
// which events are newer: nothing is taken in then.
std::size_t bringForward(GameState& gm, const std::deque<EventRecord>& log);

}  // namespace mirelux
