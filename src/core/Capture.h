#pragma once
#include <cstdint>

#include "core/FateGenerator.h"

namespace mirelux {

class Registry;

// The live timeline generator, working on GM's timeline. It keeps no state of its own.
class Capture : public FateGenerator {
 public:
  explicit Capture(Registry& registry);

  // GM's timeline, made with six empty lists if it is missing.
  Fate& fate() override;

  // Draws a timeline for a food put at `time` on top of the existing one, without
  // cutting, logging or saving. False (with a console line) for a food the things
  // table does not know.
  bool createFate(std::int64_t foodId, std::int64_t time);

  // Puts a food into the box at `time`: cuts the old timeline there, draws the rest
  // anew, logs a put-food or change-food event and saves. The caller has already taken
  // the unit out of FoodData. A food the things table does not know is refused with a
  // console line and changes nothing (gives false).
  bool resetFate(std::int64_t foodId, std::int64_t time);

 private:
  void banner(const char* title, const char* call, std::int64_t foodId, std::int64_t time);
  bool knownFood(const char* call, std::int64_t foodId);
  // Cuts the box at t; gives whether the box list had any interval, and the begin of
  // the food interval that held t (0 when none).
  bool cutCatbox(std::int64_t t, std::int64_t& oldBegin);
  void cutPosition(int positionId, std::int64_t t, std::int64_t oldBegin);
  std::int64_t foodLeft(std::int64_t foodId) const;
};

}  // namespace mirelux
