/*
 * Keeps one instant, read from a file at construction and moved on by look(), and compares the
 * ends of recorded stays with it to tell whether unseen presents exist.
 */
#include "app/kit/PresentsSeen.h"

#include "base/Console.h"
#include "core/GameState.h"
#include "core/MomentFile.h"
#include "core/Storage.h"

namespace mirelux {

PresentsSeen::PresentsSeen(Storage* storage, Console& console) : storage_(storage), console_(console) {
  if (storage_) seenUntil_ = readMomentFile(*storage_, FILE, console_, "every present counts as not yet seen");
}

bool PresentsSeen::anyNew(const GameState& state) const {
  // The newest records are at the end.
  for (auto r = state.Sync.rbegin(); r != state.Sync.rend(); ++r)
    if (r->type == RECORD_STAY_ENDED && r->giftId != 0 && r->giftNum > 0 && (!seenUntil_ || r->over > *seenUntil_))
      return true;
  return false;
}

void PresentsSeen::look(const GameState& state) {
  // The same instant is already held, so the file is not written again.
  if (seenUntil_ == state.SettledUntil) return;
  // Set before the write, so the mark clears for this run even when there is no storage or the
  // write fails.
  seenUntil_ = state.SettledUntil;
  if (!storage_) return;
  if (auto why = writeMomentFile(*storage_, FILE, state.SettledUntil))
    console_.diag(storage_->describe(FILE) + ": cannot keep what the presents list showed: " + *why);
}

}  // namespace mirelux
