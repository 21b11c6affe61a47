#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/EventRecord.h"
#include "core/Fate.h"

namespace mirelux {

struct FoodEntry {
  std::int64_t foodId = 0;
  std::int64_t foodNum = 0;
  bool operator==(const FoodEntry&) const = default;
};

struct GiftEntry {
  std::int64_t giftId = 0;
  std::int64_t giftNum = 0;
  bool operator==(const GiftEntry&) const = default;
};

// petState 2: the pet has visited (the only value the game writes); other values may
// come from the host and are kept as they are.
struct PetBookEntry {
  std::int64_t petId = 0;
  std::int64_t petState = 0;
  bool operator==(const PetBookEntry&) const = default;
};

// Kinds of settlement records (not the event kinds of the event log).
inline constexpr int RECORD_FOOD_BEGAN = 1;
inline constexpr int RECORD_FOOD_ENDED = 2;
inline constexpr int RECORD_STAY_ENDED = 4;

// An entry of Sync: something the settlement has replayed from the timeline.
// Kinds 1 and 2 carry foodId; kind 4 carries positionId, petId, giftId and giftNum.
struct SettlementRecord {
  int type = 0;
  std::int64_t syncTime = 0;
  std::int64_t begin = 0;
  std::int64_t over = 0;
  std::int64_t foodId = 0;
  std::int64_t positionId = 0;
  std::int64_t petId = 0;
  std::int64_t giftId = 0;
  std::int64_t giftNum = 0;
  bool operator==(const SettlementRecord&) const = default;
};

// GM: the game state. `Fate` is shared: a queued put-food or change-food event refers to
// the same timeline and writes it out as it stands when the event is posted.
struct GameState {
  std::int64_t GoldCount = 0;
  std::vector<FoodEntry> FoodData;
  std::vector<GiftEntry> GiftsData;
  std::vector<PetBookEntry> PetsData;
  std::vector<SettlementRecord> Sync;
  std::shared_ptr<Fate> fate = std::make_shared<Fate>();
  // The last instant the settlement has settled (0: never): a clock set back waits here.
  std::int64_t SettledUntil = 0;
  // The days whose sign-in reward has been paid (days since the epoch, the last ones).
  std::vector<std::int64_t> SigninDays;
  // The events of the change this state was saved with. The state is written before its
  // events reach the log, so a start after a kill between the two logs them from here.
  std::vector<EventRecord> LastEvents;
  // Raised by each save: of two copies of one player's state (this device's, the one
  // saved online), the one with the higher counter has seen more changes.
  std::int64_t Changes = 0;
  // The player whose state this is: the ssid the host named when it handed the state
  // over or when that player first logged in on it; empty while nobody is known. The
  // events made from this state are that player's and go out only under their session.
  std::string Owner;
};

}  // namespace mirelux
