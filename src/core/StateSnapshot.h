#pragma once
#include <array>
#include <cstdint>

#include "core/Fate.h"

namespace mirelux {

// What a place holds at one moment; 0 means none.
struct PlaceSnapshot {
  bool state = false;
  std::int64_t petId = 0;
  std::int64_t giftId = 0;
  std::int64_t giftNum = 0;
  bool operator==(const PlaceSnapshot&) const = default;
};

struct BoxSnapshot {
  bool state = false;
  std::int64_t foodId = 0;
  bool operator==(const BoxSnapshot&) const = default;
};

// The settled state of the cat box and the five places at one moment (CurrentState).
struct StateSnapshot {
  std::array<PlaceSnapshot, PLACE_COUNT> places;
  BoxSnapshot catbox;

  PlaceSnapshot& place(int positionId) { return places.at(static_cast<std::size_t>(positionId - 1)); }
  const PlaceSnapshot& place(int positionId) const { return places.at(static_cast<std::size_t>(positionId - 1)); }
  bool operator==(const StateSnapshot&) const = default;
};

}  // namespace mirelux
