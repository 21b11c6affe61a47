/*
 * Renders a timeline as debug text with the start moment as zero. Seconds become units and units
 * become bar characters, both rounded up by ceilDiv. The constructor picks the one food to show
 * and the index of the split character, and the print methods only read them. The timeline must
 * outlive the picture and its box list must not change meanwhile, because food_ points into that
 * list.
 */
#include "core/FatePicture.h"

#include <algorithm>

#include "core/FateQuery.h"

namespace mirelux {

// Division cuts towards zero, which is already upwards for negative values, so only a positive
// remainder adds one: 250 / 120 gives 3, -250 / 120 gives -2.
std::int64_t ceilDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && a > 0) ? q + 1 : q;
}

// units() reads start_ here, so start_ must stay declared before splitIndex_. A split 1000 seconds
// after the start is unit 9 and so character 3.
FatePicture::FatePicture(const Fate& fate, std::int64_t start, std::int64_t split)
    : fate_(fate), start_(start), splitIndex_(split > 0 ? ceilDiv(units(split), PRINT_SCALE) : 0), food_(shownFood()) {}

std::int64_t FatePicture::units(std::int64_t moment) const { return ceilDiv(moment - start_, TIME_SCALE); }

// The food interval holding the start moment; when the start lies before the first food,
// the query's second value leads to that first food.
const FoodInterval* FatePicture::shownFood() const {
  CatboxItem found = catboxItemAt(fate_, start_);
  if (!found.item && found.over > 0) found = catboxItemAt(fate_, found.over);
  return found.item;
}

void FatePicture::addBars(std::string& out, std::int64_t count, char mark, std::int64_t& numbered) const {
  for (std::int64_t i = 0; i < count; ++i) {
    // Counting begins at 1, so a split index of 0 never matches; the caller's counter runs on
    // across the bars of one line.
    ++numbered;
    if (numbered == splitIndex_) out += '|';
    out += mark;
  }
}

std::string FatePicture::printCatboxText() const {
  std::string out = ">>box: ";
  if (!food_ || !food_->state) return out;
  out += "(" + std::to_string(units(food_->begin)) + "," + std::to_string(units(food_->over)) + ",+)";
  return out;
}

std::string FatePicture::printPositionText(int positionId) const {
  std::string out = ">>p " + std::to_string(positionId) + ": ";
  for (const PlaceInterval& i : fate_.place(positionId)) {
    out += "(" + std::to_string(units(i.begin)) + "," + std::to_string(units(i.over)) + ",";
    if (i.state)
      out += std::to_string(i.petId) + "+" + std::to_string(i.giftId) + "x" + std::to_string(i.giftNum);
    else
      out += "-";
    out += ")";
  }
  return out;
}

std::string FatePicture::printCatboxImg() const {
  std::string out = ">>box: ";
  if (!food_ || !food_->state || (food_->begin < start_ && food_->over < start_)) return out;
  std::int64_t numbered = 0;
  addBars(out, ceilDiv(units(food_->over) - units(food_->begin), PRINT_SCALE), '+', numbered);
  return out;
}

std::string FatePicture::printPositionImg(int positionId) const {
  std::string out = ">>p " + std::to_string(positionId) + ": ";
  const auto& list = fate_.place(positionId);
  std::int64_t numbered = 0;
  bool anyBegin = false;
  std::int64_t earliest = 0;
  for (const PlaceInterval& i : list) {
    if (i.begin == 0) continue;
    earliest = anyBegin ? std::min(earliest, i.begin) : i.begin;
    anyBegin = true;
  }
  // Dashes fill the time before the first interval: a begin 600 seconds after the start is unit 5
  // and gives 2 dashes.
  if (anyBegin && earliest > start_) addBars(out, ceilDiv(units(earliest), PRINT_SCALE), '-', numbered);
  for (const PlaceInterval& i : list) {
    // An interval that began before the start gets no bar, though the text line lists it.
    if (i.begin < start_ || i.over <= start_) continue;
    addBars(out, ceilDiv(units(i.over) - units(i.begin), PRINT_SCALE), i.state ? '+' : '-', numbered);
  }
  return out;
}

std::vector<std::string> FatePicture::lines() const {
  std::vector<std::string> out;
  out.push_back(printCatboxText());
  for (int p = 1; p <= PLACE_COUNT; ++p) out.push_back(printPositionText(p));
  out.push_back(printCatboxImg());
  for (int p = 1; p <= PLACE_COUNT; ++p) out.push_back(printPositionImg(p));
  return out;
}

}  // namespace mirelux
