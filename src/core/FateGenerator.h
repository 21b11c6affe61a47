#pragma once
#include <cstdint>
#include <set>
#include <string>

#include "core/Fate.h"
#include "core/FateQuery.h"

namespace mirelux {

class Registry;

// The scale of both the waiting time and the staying time: two hours.
inline constexpr std::int64_t LAST_FACTOR = 120 * 60;

// How far a chain may run beyond the longest food of the things table before the box
// list is taken for damaged (a clock set back, a foreign timeline): one day.
inline constexpr std::int64_t MAX_CHAIN_SLACK = 24 * 3600;

// The pets' choice for a stay: the winner (0 when no ballot was cast) and the stay's end.
struct PetVote {
  std::int64_t petId = 0;
  std::int64_t over = 0;
};

// What a pet leaves when it goes.
struct PetGift {
  std::int64_t giftId = 0;
  std::int64_t giftNum = 0;
};

// The rules that draw a timeline: the random draws, the pets' vote, the gift, the chain
// that fills a place, and the point queries. One implementation serves both the live
// generator (on GM's timeline) and the yield analysis (on its private timeline): each
// subclass says only which timeline the rules work on.
class FateGenerator {
 public:
  explicit FateGenerator(Registry& registry);
  virtual ~FateGenerator() = default;
  FateGenerator(const FateGenerator&) = delete;
  FateGenerator& operator=(const FateGenerator&) = delete;

  // The timeline these rules read and write.
  virtual Fate& fate() = 0;

  // --- draws, from the injected random source ---
  double getRndFloatNum();                                           // 0 <= r < 1
  std::int64_t getRndIntNum(std::int64_t n);                         // 1..n
  std::int64_t getRndIntNumInRange(std::int64_t a, std::int64_t b);  // a..b
  std::int64_t getWaitingTime();                                     // 5..7245 s
  std::int64_t getStayingTime();                                     // 0..7200 s

  // --- the pets ---
  std::set<std::int64_t> getAllStateByTime(std::int64_t from, std::int64_t to);
  PetVote petVoteForPosition(std::int64_t foodId, std::int64_t begin);
  PetGift getGiftByPetsid(std::int64_t petId);

  // --- point queries ---
  CatboxItem getCatboxItemByTime(std::int64_t time);
  bool getCatboxStateByTime(std::int64_t time);
  PositionItem getPositionItemByTime(int positionId, std::int64_t time);

  // --- the chain rule for one place ---
  // Starts a chain at `time`, or at the end of a stay running then while food lasts.
  void createFateForPosition(std::int64_t foodId, int positionId, std::int64_t time);
  // A chain that begins with a wait at `begin`.
  void createFreeTimeForPosition(std::int64_t foodId, int positionId, std::int64_t begin);
  // A chain that begins with a stay at `begin`.
  void createStayTimeForPosition(std::int64_t foodId, int positionId, std::int64_t begin);

  // --- the debug picture (printed only while debugging) ---
  void printCatboxAndPosition(std::int64_t start, std::int64_t split);
  std::string printCatboxText(std::int64_t start);
  std::string printPositionText(int positionId, std::int64_t start);
  std::string printCatboxImg(std::int64_t start, std::int64_t split);
  std::string printPositionImg(int positionId, std::int64_t start, std::int64_t split);

 protected:
  Registry& reg_;

 private:
  void runChain(std::int64_t foodId, int positionId, std::int64_t x, bool startWithStay);
};

}  // namespace mirelux
