#pragma once
#include <functional>
#include <set>

#include "base/Clock.h"
#include "base/Scheduler.h"
#include "core/GameState.h"
#include "core/NoticeBoard.h"

namespace mirelux {

// Keeps the notices in step with the island: every half minute it plans them again from
// the timeline and the pet book as they stand, and shows those whose time has come.
class NoticeService {
 public:
  static constexpr double REFRESH_SECONDS = 30;

  using SettingsSource = std::function<NoticeSettings(std::int64_t now)>;
  using StateSource = std::function<const GameState*()>;

  NoticeService(Clock& clock, Notifier& notifier, SettingsSource settings, StateSource state, PetNameOf petName);
  ~NoticeService();

  void start(Scheduler& scheduler);
  // Plans and shows what is due now (the timer calls it; so may a test).
  void refresh();

 private:
  static std::set<std::int64_t> petsIn(const GameState& state);

  Clock& clock_;
  NoticeBoard board_;
  SettingsSource settings_;
  StateSource state_;
  PetNameOf petName_;
  Scheduler* scheduler_ = nullptr;
  Scheduler::TimerId timer_ = 0;
  std::set<std::int64_t> known_;  // the pet book at the last refresh
  bool knownSeeded_ = false;
};

}  // namespace mirelux
