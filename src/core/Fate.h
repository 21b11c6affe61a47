#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace mirelux {

// A food interval of the cat box: [begin, over) with food `foodId` in the box.
struct FoodInterval {
  std::int64_t begin = 0;
  std::int64_t over = 0;
  bool state = true;
  std::int64_t foodId = 0;
  bool syncing = false;  // the settlement has recorded the food's beginning
  bool operator==(const FoodInterval&) const = default;
};

// An interval of a place: a free interval (state false: only begin, over, state are
// meaningful and stored) or a stay of pet `petId` that leaves `giftNum` of `giftId`.
struct PlaceInterval {
  std::int64_t begin = 0;
  std::int64_t over = 0;
  bool state = false;
  std::int64_t petId = 0;
  std::int64_t giftId = 0;
  std::int64_t giftNum = 0;
  bool syncing = false;
  bool operator==(const PlaceInterval&) const = default;
};

inline constexpr int PLACE_COUNT = 5;

// The island's timeline: five place lists (places 1 to 5) and the cat box list.
// Every interval is half-open.
struct Fate {
  std::array<std::vector<PlaceInterval>, PLACE_COUNT> places;
  std::vector<FoodInterval> catbox;

  // Place number 1..5.
  std::vector<PlaceInterval>& place(int positionId) { return places.at(static_cast<std::size_t>(positionId - 1)); }
  const std::vector<PlaceInterval>& place(int positionId) const {
    return places.at(static_cast<std::size_t>(positionId - 1));
  }
  bool operator==(const Fate&) const = default;
};

}  // namespace mirelux
