#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "core/NoticePlan.h"
#include "core/Notifier.h"

namespace mirelux {

// Holds the planned notices and shows each once when its time comes. A new plan (after
// the food changes or a pet joins the book) replaces the old one; what was shown stays
// shown, and the day's limit counts every notice shown that day, whatever plan it came from.
class NoticeBoard {
 public:
  NoticeBoard(Notifier& notifier, NoticeSettings settings) : notifier_(notifier), settings_(settings) {}

  void replan(std::vector<Notice> plan) { plan_ = std::move(plan); }
  void setSettings(const NoticeSettings& settings) { settings_ = settings; }
  const NoticeSettings& settings() const { return settings_; }

  // Shows the notices due at `now`; returns how many were shown.
  int tick(std::int64_t now);

  const std::vector<Notice>& plan() const { return plan_; }

 private:
  using Key = std::tuple<NoticeKind, std::int64_t, std::int64_t>;  // kind, pet, time

  Notifier& notifier_;
  NoticeSettings settings_;
  std::vector<Notice> plan_;
  std::set<Key> shown_;
  std::map<std::int64_t, int> shownPerDay_;
};

}  // namespace mirelux
