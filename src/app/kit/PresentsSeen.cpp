#include "app/kit/PresentsSeen.h"

#include <charconv>

#include "base/Console.h"
#include "core/GameState.h"
#include "core/Storage.h"

namespace mirelux {

PresentsSeen::PresentsSeen(Storage* storage, Console& console) : storage_(storage), console_(console) {
  if (!storage_) return;
  const auto text = storage_->read(FILE);
  if (!text) return;
  std::int64_t moment = 0;
  const char* end = text->data() + text->size();
  const auto [ptr, ec] = std::from_chars(text->data(), end, moment);
  if (ec != std::errc() || text->empty() || (ptr != end && std::string(ptr, end) != "\n") || moment < 0) {
    console_.diag(storage_->describe(FILE) + ": not a time in seconds (" + std::to_string(text->size()) +
                  " bytes); every present counts as not yet seen");
    return;
  }
  seenUntil_ = moment;
}

bool PresentsSeen::anyNew(const GameState& state) const {
  // The newest records are at the end.
  for (auto r = state.Sync.rbegin(); r != state.Sync.rend(); ++r)
    if (r->type == RECORD_STAY_ENDED && r->giftId != 0 && r->giftNum > 0 && (!seenUntil_ || r->over > *seenUntil_))
      return true;
  return false;
}

void PresentsSeen::look(const GameState& state) {
  if (seenUntil_ == state.SettledUntil) return;
  seenUntil_ = state.SettledUntil;
  if (!storage_) return;
  if (auto why = storage_->writeAtomic(FILE, std::to_string(state.SettledUntil) + "\n"))
    console_.diag(storage_->describe(FILE) + ": cannot keep what the presents list showed: " + *why);
}

}  // namespace mirelux
