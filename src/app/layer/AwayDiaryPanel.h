#pragma once
#include <functional>
#include <memory>
#include <string>

#include "core/AwayDiary.h"
#include "engine/Node.h"

namespace mirelux {

class ScreenContext;

// "While you were away": the visits of an absence in time order, each with its time, the
// pet's picture and name, its place, what it left (or that it is still there) and a mark
// on pets met for the first time. It covers the whole stage on the director's overlay and
// one tap anywhere closes it.
class AwayDiaryPanel {
 public:
  static constexpr const char* NAME = "away_diary";
  static constexpr const char* BOARD = "away_diary_bg.png";
  static constexpr const char* WEEK_NAME = "diary_week";
  static constexpr const char* WEEK_BOARD = "diary_week_bg.png";
  static constexpr int MOST_ROWS = 7;  // then a line says how many more there were

  // Opens the panel over everything; `closed` runs once it is gone.
  static std::shared_ptr<Node> show(const ScreenContext& context, const AwayDiary& diary,
                                    std::function<void()> closed = {});
  // The same list for the last seven days ("The last seven days"), newest visits last,
  // opened from the own island; says so when nobody came.
  static std::shared_ptr<Node> showWeek(const ScreenContext& context, std::function<void()> closed = {});

  // Opens it when the player comes back (start or return) after a while away and someone
  // came meanwhile; call it once the settlement has caught up. Gives the panel, if any.
  static std::shared_ptr<Node> showIfAway(const ScreenContext& context);

  // The lines a visit shows, for the panel and its tests: "Mango came to place 2" and
  // "left 3 × Feather" or "is still here".
  static std::string headline(const ScreenContext& context, const DiaryEntry& entry);
  static std::string outcome(const ScreenContext& context, const DiaryEntry& entry);
  // "14:05" in local time, with the weekday ("Tue 14:05") when the absence spans more
  // than most of a day.
  static std::string when(std::int64_t moment, bool withDay);

 private:
  static std::shared_ptr<Node> open(const ScreenContext& context, const AwayDiary& diary, const char* name,
                                    const char* boardPicture, std::function<void()> closed);
};

}  // namespace mirelux
