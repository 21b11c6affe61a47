#include "core/NoticeService.h"

#include <set>

namespace mirelux {

NoticeService::NoticeService(Clock& clock, Notifier& notifier, SettingsSource settings, StateSource state,
                             PetNameOf petName)
    : clock_(clock),
      board_(notifier, NoticeSettings{}),
      settings_(std::move(settings)),
      state_(std::move(state)),
      petName_(std::move(petName)) {}

NoticeService::~NoticeService() {
  if (scheduler_) scheduler_->cancel(timer_);
}

void NoticeService::start(Scheduler& scheduler) {
  scheduler_ = &scheduler;
  timer_ = scheduler.scheduleRepeating(REFRESH_SECONDS, [this] { refresh(); });
}

void NoticeService::refresh() {
  const std::int64_t now = clock_.now();
  board_.setSettings(settings_(now));
  const GameState* state = state_();
  if (!state || !state->fate || !board_.settings().enabled) return;
  // A pet the book gained since the last refresh came while the game ran: it is still news
  // now. The book as it stands after this refresh is what the next one plans against.
  if (!knownSeeded_) known_ = petsIn(*state), knownSeeded_ = true;
  // Planned from a little while back, so a notice due since the last refresh is still in it.
  const std::int64_t from = now - static_cast<std::int64_t>(REFRESH_SECONDS) - 1;
  board_.replan(planNotices(*state->fate, from, board_.settings(), known_, petName_));
  board_.tick(now);
  known_ = petsIn(*state);
}

std::set<std::int64_t> NoticeService::petsIn(const GameState& state) {
  std::set<std::int64_t> pets;
  for (const auto& entry : state.PetsData) pets.insert(entry.petId);
  return pets;
}

}  // namespace mirelux
