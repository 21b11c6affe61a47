#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/Fate.h"

namespace mirelux {

// Seconds per unit of the text picture, and units per character of its bars.
inline constexpr std::int64_t TIME_SCALE = 120;
inline constexpr std::int64_t PRINT_SCALE = 300 / 100;

// The debug picture of a timeline: text lines that give every interval in units of
// TIME_SCALE seconds from a start moment, and bar lines with one character per
// PRINT_SCALE units, the character of the split moment preceded by "|".
class FatePicture {
 public:
  // start: the moment units count from; split: the moment to mark (0: no mark).
  FatePicture(const Fate& fate, std::int64_t start, std::int64_t split);

  std::string printCatboxText() const;
  std::string printPositionText(int positionId) const;
  std::string printCatboxImg() const;
  std::string printPositionImg(int positionId) const;

  // The box text, the five place texts, the box bars and the five place bars.
  std::vector<std::string> lines() const;

  // u(x): x in units from the start, rounded up.
  std::int64_t units(std::int64_t moment) const;

 private:
  const FoodInterval* shownFood() const;
  void addBars(std::string& out, std::int64_t count, char mark, std::int64_t& numbered) const;

  const Fate& fate_;
  std::int64_t start_;
  std::int64_t splitIndex_;
  const FoodInterval* food_;
};

// Whole-number division rounded towards plus infinity (divisor > 0).
std::int64_t ceilDiv(std::int64_t a, std::int64_t b);

}  // namespace mirelux
