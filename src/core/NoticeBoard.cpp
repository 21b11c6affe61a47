#include "core/NoticeBoard.h"

namespace mirelux {

int NoticeBoard::tick(std::int64_t now) {
  if (!settings_.enabled) return 0;
  int count = 0;
  for (const Notice& n : plan_) {
    if (n.at > now) break;  // the plan is in time order
    const Key key{n.kind, n.petId, n.kind == NoticeKind::NewPet ? 0 : n.at};
    if (shown_.count(key)) continue;
    shown_.insert(key);
    // A food notice more than a minute late no longer tells the truth ("in 10 minutes").
    if (n.kind == NoticeKind::FoodRunsOut && now - n.at >= 60) continue;
    int& today = shownPerDay_[localDayOf(n.at, settings_)];
    if (today >= settings_.mostPerDay) continue;
    ++today;
    notifier_.show(n);
    ++count;
  }
  return count;
}

}  // namespace mirelux
