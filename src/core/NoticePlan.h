#pragma once
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/Fate.h"

namespace mirelux {

// The preference that holds the player's opt-in.
inline constexpr const char* NOTICES_PREFERENCE = "notices";

// What a player who opted in may be told, and when not.
struct NoticeSettings {
  bool enabled = false;                // notices are opt-in
  int quietBeginMinute = 22 * 60;      // local time of day the quiet hours start
  int quietEndMinute = 8 * 60;         // ... and end (may wrap past midnight)
  int mostPerDay = 3;                  // per local day, the earliest win
  std::int64_t foodLeadSeconds = 600;  // how long before the box runs empty
  std::int64_t utcOffsetSeconds = 0;   // local time = UTC + offset
};

enum class NoticeKind { FoodRunsOut, NewPet };

struct Notice {
  std::int64_t at = 0;  // when to show it (UTC seconds)
  NoticeKind kind = NoticeKind::FoodRunsOut;
  std::int64_t petId = 0;  // NewPet only
  std::string text;
  bool operator==(const Notice&) const = default;
};

using PetNameOf = std::function<std::string(std::int64_t petId)>;

// The notices a timeline holds after `now`, in time order:
// - "Your food runs out in N minutes", foodLeadSeconds before each moment the cat box goes
//   empty (a food that follows straight on is no such moment); when the lead has already
//   begun, it is shown now with the minutes that are left.
// - "A new pet came: NAME", when the first stay of a pet not in `knownPets` begins.
// Quiet hours: a food notice that falls in them is dropped (by morning it is no longer
// true); a new-pet notice waits for their end. Then at most `mostPerDay` per local day.
std::vector<Notice> planNotices(const Fate& fate, std::int64_t now, const NoticeSettings& settings,
                                const std::set<std::int64_t>& knownPets, const PetNameOf& petName);

// Whether the UTC moment `t` falls in the quiet hours, and when they end if so.
bool inQuietHours(std::int64_t t, const NoticeSettings& settings);
std::int64_t quietHoursEnd(std::int64_t t, const NoticeSettings& settings);
// The local day number of the UTC moment `t` (days since 1970-01-01, local time).
std::int64_t localDayOf(std::int64_t t, const NoticeSettings& settings);

}  // namespace mirelux
