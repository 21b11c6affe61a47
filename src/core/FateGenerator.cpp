#include "core/FateGenerator.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "base/Console.h"
#include "base/RandomSource.h"
#include "core/FatePicture.h"
#include "core/Registry.h"

namespace mirelux {

FateGenerator::FateGenerator(Registry& registry) : reg_(registry) {}

double FateGenerator::getRndFloatNum() { return reg_.random().unit(); }

std::int64_t FateGenerator::getRndIntNum(std::int64_t n) { return reg_.random().between(1, n); }

std::int64_t FateGenerator::getRndIntNumInRange(std::int64_t a, std::int64_t b) { return reg_.random().between(a, b); }

std::int64_t FateGenerator::getWaitingTime() {
  const double u = getRndFloatNum();
  const std::int64_t j = getRndIntNum(9);
  return static_cast<std::int64_t>(std::ceil(static_cast<double>(LAST_FACTOR) * u + 5.0 * static_cast<double>(j)));
}

std::int64_t FateGenerator::getStayingTime() {
  const double u = getRndFloatNum();
  return static_cast<std::int64_t>(std::ceil(static_cast<double>(LAST_FACTOR) * u));
}

std::set<std::int64_t> FateGenerator::getAllStateByTime(std::int64_t from, std::int64_t to) {
  return busyPetsBetween(fate(), from, to);
}

// Every pet that is free for the whole closed range of the stay casts as many ballots
// as its weight for the food, in ascending pet id; one ballot is drawn. No ballot at all
// (every attracted pet busy, or no weights) gives pet 0 and draws nothing more.
PetVote FateGenerator::petVoteForPosition(std::int64_t foodId, std::int64_t begin) {
  PetVote vote;
  vote.over = begin + getStayingTime();
  const std::set<std::int64_t> busy = getAllStateByTime(begin, vote.over);

  // The ballots per pet, in ascending pet id. The weights of the food's row are walked
  // beside the pets (both in id order); a pet without a weight casts none.
  struct Ballots {
    std::int64_t petId;
    std::int64_t count;
  };
  std::vector<Ballots> ballots;
  ballots.reserve(reg_.tables.PetsTable.size());
  std::int64_t total = 0;
  static const std::map<std::int64_t, std::int64_t> noWeights;
  const auto row = reg_.tables.FoodAttraction.find(foodId);
  const auto& weights = row == reg_.tables.FoodAttraction.end() ? noWeights : row->second;
  auto w = weights.begin();
  for (const auto& [petId, pet] : reg_.tables.PetsTable) {
    while (w != weights.end() && w->first < petId) ++w;
    const std::int64_t weight = (w != weights.end() && w->first == petId) ? std::max<std::int64_t>(0, w->second) : 0;
    if (weight == 0 || busy.count(petId)) continue;
    ballots.push_back({petId, weight});
    total += weight;
  }
  if (total == 0) return vote;

  std::int64_t k = getRndIntNum(total);
  for (const Ballots& b : ballots) {
    if (k <= b.count) {
      vote.petId = b.petId;
      break;
    }
    k -= b.count;
  }
  return vote;
}

PetGift FateGenerator::getGiftByPetsid(std::int64_t petId) {
  auto it = reg_.tables.PetsTable.find(petId);
  if (it == reg_.tables.PetsTable.end()) return {};
  const PetRecord& pet = it->second;
  PetGift gift{pet.giftId, pet.min};
  if (pet.min < pet.max) gift.giftNum = getRndIntNumInRange(pet.min, pet.max);
  return gift;
}

CatboxItem FateGenerator::getCatboxItemByTime(std::int64_t time) { return catboxItemAt(fate(), time); }

bool FateGenerator::getCatboxStateByTime(std::int64_t time) { return catboxStateAt(fate(), time); }

PositionItem FateGenerator::getPositionItemByTime(int positionId, std::int64_t time) {
  return positionItemAt(fate(), positionId, time);
}

void FateGenerator::createFateForPosition(std::int64_t foodId, int positionId, std::int64_t time) {
  const PositionItem at = getPositionItemByTime(positionId, time);
  if (at.item && at.item->state) {
    // A pet is sitting there: the chain goes on from its departure, if food is left then.
    const std::int64_t over = at.item->over;
    if (getCatboxStateByTime(over)) createFreeTimeForPosition(foodId, positionId, over);
    return;
  }
  createFreeTimeForPosition(foodId, positionId, time);
}

void FateGenerator::createFreeTimeForPosition(std::int64_t foodId, int positionId, std::int64_t begin) {
  runChain(foodId, positionId, begin, false);
}

void FateGenerator::createStayTimeForPosition(std::int64_t foodId, int positionId, std::int64_t begin) {
  runChain(foodId, positionId, begin, true);
}

// The chain as a loop: a wait, then (if food is still there at its end) a stay, again
// and again from where the last one ended, until the food is gone. A wait that reaches
// past the food appends nothing; a stay is appended whole even when the food runs out
// during it.
//
// No food of the things table lasts longer than its longest duration, so a chain never
// needs to reach further than that (plus a stay) past its start. A box list that says
// otherwise is damaged (say, a food interval reaching years ahead); the chain stops there
// with a console line instead of drawing without end.
void FateGenerator::runChain(std::int64_t foodId, int positionId, std::int64_t x, bool startWithStay) {
  std::int64_t longest = 0;
  for (const auto& [id, thing] : reg_.tables.ThingsTable) longest = std::max(longest, thing.duration);
  const std::int64_t limit = x + longest + LAST_FACTOR + MAX_CHAIN_SLACK;
  bool stayNext = startWithStay;
  for (;;) {
    if (x > limit) {
      reg_.console().line("FateGenerator: the chain of place " + std::to_string(positionId) + " stops at " +
                          std::to_string(x) + ": the cat box list holds food far beyond any food's duration");
      return;
    }
    if (!stayNext) {
      const std::int64_t wait = getWaitingTime();
      if (!getCatboxStateByTime(x + wait)) return;
      fate().place(positionId).push_back(PlaceInterval{x, x + wait, false, 0, 0, 0, false});
      x += wait;
    }
    stayNext = false;
    const PetVote vote = petVoteForPosition(foodId, x);
    if (vote.petId == 0) return;  // nobody can come: the place waits for the next food
    const PetGift gift = getGiftByPetsid(vote.petId);
    fate().place(positionId).push_back(PlaceInterval{x, vote.over, true, vote.petId, gift.giftId, gift.giftNum, false});
    x = vote.over;
    if (!getCatboxStateByTime(x)) return;
  }
}

void FateGenerator::printCatboxAndPosition(std::int64_t start, std::int64_t split) {
  if (!reg_.debugging()) return;
  for (const std::string& line : FatePicture(fate(), start, split).lines()) reg_.console().line(line);
}

std::string FateGenerator::printCatboxText(std::int64_t start) {
  return FatePicture(fate(), start, 0).printCatboxText();
}

std::string FateGenerator::printPositionText(int positionId, std::int64_t start) {
  return FatePicture(fate(), start, 0).printPositionText(positionId);
}

std::string FateGenerator::printCatboxImg(std::int64_t start, std::int64_t split) {
  return FatePicture(fate(), start, split).printCatboxImg();
}

std::string FateGenerator::printPositionImg(int positionId, std::int64_t start, std::int64_t split) {
  return FatePicture(fate(), start, split).printPositionImg(positionId);
}

}  // namespace mirelux
