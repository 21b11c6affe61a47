/*
 * Connects a NoticeService to the game through three callbacks that look up settings, game state
 * and pet names at the moment they are called.
 */
#include "core/GameNotices.h"

#include "base/LocalTime.h"
#include "core/Preferences.h"
#include "core/Registry.h"

namespace mirelux {

std::unique_ptr<NoticeService> makeGameNotices(Registry& r, const Preferences& prefs, Clock& clock,
                                               Notifier& notifier) {
  // The callbacks hold `prefs` and `r` by reference, so both must outlive the returned service.
  auto settings = [&prefs](std::int64_t now) {
    NoticeSettings s;
    // A preference without a value counts as off.
    s.enabled = prefs.getBool(NOTICES_PREFERENCE).value_or(false);
    s.utcOffsetSeconds = localUtcOffset(now);
    return s;
  };
  auto state = [&r]() -> const GameState* { return r.gmOpened ? &r.GM : nullptr; };
  auto petName = [&r](std::int64_t petId) {
    auto it = r.tables.PetsTable.find(petId);
    return it == r.tables.PetsTable.end() ? std::string("a stranger") : it->second.petName;
  };
  return std::make_unique<NoticeService>(clock, notifier, settings, state, petName);
}

}  // namespace mirelux
