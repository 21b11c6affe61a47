#pragma once
#include <cstdint>
#include <set>

#include "core/Fate.h"

namespace mirelux {

// What the cat box list says about one moment: the bounds of the food interval that
// holds it (or of the surrounding gap), its state, and the interval itself if any.
struct CatboxItem {
  std::int64_t begin = 0;
  std::int64_t over = 0;
  bool state = false;
  const FoodInterval* item = nullptr;
};

// The same for a place list, with the stays in the role of the food intervals.
struct PositionItem {
  std::int64_t begin = 0;
  std::int64_t over = 0;
  bool state = false;
  const PlaceInterval* item = nullptr;
};

// Point queries on a timeline. Intervals are half-open: begin <= t < over.
CatboxItem catboxItemAt(const Fate& fate, std::int64_t time);
bool catboxStateAt(const Fate& fate, std::int64_t time);
PositionItem positionItemAt(const Fate& fate, int positionId, std::int64_t time);

// The pets busy in the closed range [from, to]: those with a stay on any place whose
// closed range [begin, over] meets it, ends included.
std::set<std::int64_t> busyPetsBetween(const Fate& fate, std::int64_t from, std::int64_t to);

}  // namespace mirelux
