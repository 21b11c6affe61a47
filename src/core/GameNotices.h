#pragma once
#include <memory>

#include "core/NoticeService.h"

namespace mirelux {

class Preferences;
class Registry;

// The notices of the game in `registry`: planned from its timeline and pet book, named
// after its pets table, for the opt-in kept in `prefs`, quiet hours by the machine's
// local time. The desktop and the page each hand in their own notifier.
std::unique_ptr<NoticeService> makeGameNotices(Registry& registry, const Preferences& prefs, Clock& clock,
                                               Notifier& notifier);

}  // namespace mirelux
