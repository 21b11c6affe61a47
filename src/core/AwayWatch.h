#pragma once
#include <optional>

#include "base/Clock.h"
#include "core/AwayDiary.h"
#include "core/LastSeen.h"

namespace mirelux {

// Tells when the player comes back after being away long enough to be told what
// happened. The game marks itself present every minute while it runs and when it goes to
// the background; a start or a return asks `cameBack` once the settlement has caught up.
class AwayWatch {
 public:
  static constexpr double PRESENT_EVERY_SECONDS = 60;

  AwayWatch(Storage& storage, Console& console, Clock& clock) : seen_(storage, console), clock_(clock) {}

  void present() { seen_.write(clock_.now()); }

  // The diary of the absence that ends now when it lasted AWAY_DIARY_MIN_ABSENCE or more
  // and someone came; nothing on the first start. Either way the player is present now.
  std::optional<AwayDiary> cameBack(const GameState& state);

  // The last DIARY_KEEP_SECONDS, for the pet book's diary.
  AwayDiary lastWeek(const GameState& state) const;

 private:
  LastSeen seen_;
  Clock& clock_;
};

}  // namespace mirelux
