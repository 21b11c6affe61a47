/*
 * Builds a list panel of pet visits on the director's overlay and removes it at a tap. The three
 * ways in differ in the diary they bring: one passes a given diary, one asks the away watch
 * whether the player has just come back, and one takes the last week and trims it. The first and
 * the last hand over to open(), which lays out the board, one row per visit and the closing lines;
 * the second goes through show(). Texts come from headline(), outcome() and when(), which look ids
 * up in the config tables and have a wording for ids they do not find.
 */
#include "app/layer/AwayDiaryPanel.h"

#include <ctime>

#include "app/kit/ScreenContext.h"
#include "base/LocalTime.h"
#include "core/AwayWatch.h"
#include "core/ConfigTables.h"
#include "engine/Director.h"
#include "engine/Panel.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"
#include "engine/Text.h"

namespace mirelux {

namespace {

constexpr Color DIM{0, 0, 0, 115};
constexpr Color TEXT{74, 52, 40, 255};
constexpr Color SOFT_TEXT{138, 106, 84, 255};
constexpr Color ACCENT{255, 138, 91, 255};
constexpr double ROW_HEIGHT = 112;
constexpr double PET_HEIGHT = 96;
// In seconds: 20 hours, from which a time of day alone could be mistaken for the wrong day.
constexpr std::int64_t DAY_LONG = 20 * 3600;

// The anchor is vertically centred, so y is the middle of the line; anchorX 0 starts the text at
// x, and 0.5 centres it there.
std::shared_ptr<Text> label(const Resources& resources, const std::string& s, double size, Color c, double x, double y,
                            double anchorX = 0) {
  auto t = Text::create(resources, s, size);
  t->setTextColor(c);
  t->setAnchor({anchorX, 0.5});
  t->setPosition(x, y);
  return t;
}

std::string petNameOf(const ScreenContext& context, std::int64_t petId) {
  auto it = context.tables.PetsTable.find(petId);
  return it == context.tables.PetsTable.end() ? "A stranger" : it->second.petName;
}

// The row's origin lies on its middle line, and its children are placed above and below that. Row
// 0 sits at top and each further row 112 lower, so row 3 is at top - 336.
void addRow(Node& board, const ScreenContext& context, const DiaryEntry& e, int index, double top, bool withDay) {
  Resources& res = context.resources();
  auto row = Node::create();
  row->setName(std::string(AwayDiaryPanel::NAME) + "_row_" + std::to_string(index));
  row->setPosition(0, top - index * ROW_HEIGHT);
  // Moved up by 16 for a new pet, to make room for the "New!" mark under the time.
  row->addChild(label(res, AwayDiaryPanel::when(e.begin, withDay), 26, SOFT_TEXT, 50, e.newPet ? 16 : 0));
  auto pet = context.tables.PetsTable.find(e.petId);
  // A pet that is unknown or has no picture name still gets its row, just without a picture.
  if (pet != context.tables.PetsTable.end() && !pet->second.petDesc.empty()) {
    auto picture = Sprite::create(res, pet->second.petDesc);
    const double h = picture->contentSize().height;
    // Brings pictures of any size to the same height: one 192 high is scaled by 0.5. The test on h
    // avoids a division by zero.
    if (h > 0) picture->setScale(PET_HEIGHT / h);
    picture->setPosition(190, 0);
    row->addChild(picture);
  }
  row->addChild(label(res, AwayDiaryPanel::headline(context, e), 28, TEXT, 256, 20));
  row->addChild(label(res, AwayDiaryPanel::outcome(context, e), 24, SOFT_TEXT, 256, -20));
  if (e.newPet) {
    auto mark = label(res, "New!", 24, ACCENT, 50, -18);
    mark->setName(std::string(AwayDiaryPanel::NAME) + "_new");
    row->addChild(mark);
  }
  board.addChild(row);
}

}  // namespace

std::string AwayDiaryPanel::headline(const ScreenContext& context, const DiaryEntry& e) {
  return petNameOf(context, e.petId) + " came to place " + std::to_string(e.positionId);
}

std::string AwayDiaryPanel::outcome(const ScreenContext& context, const DiaryEntry& e) {
  // Answered first, so the gift fields are not read for a visit that is still going on.
  if (e.stillHere) return "is still here";
  auto gift = context.tables.GiftsTable.find(e.giftId);
  const std::string name =
      gift == context.tables.GiftsTable.end() || gift->second.giftNameText.empty() ? "gift" : gift->second.giftNameText;
  return "left " + std::to_string(e.giftNum) + " \u00d7 " + name;
}

std::string AwayDiaryPanel::when(std::int64_t moment, bool withDay) {
  // The offset is added beforehand and gmtime_r then splits the sum without any zone of its own.
  // With an offset of 7200, moment 43200 becomes 50400 and shows as "14:00".
  const std::int64_t local = moment + localUtcOffset(moment);
  const std::time_t t = static_cast<std::time_t>(local);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, withDay ? "%a %H:%M" : "%H:%M", &tm);
  return buf;
}

std::shared_ptr<Node> AwayDiaryPanel::showIfAway(const ScreenContext& context) {
  if (auto diary = context.awayWatch.cameBack(context.GM)) return show(context, *diary);
  return nullptr;
}

std::shared_ptr<Node> AwayDiaryPanel::show(const ScreenContext& context, const AwayDiary& diary,
                                           std::function<void()> closed) {
  return open(context, diary, NAME, BOARD, std::move(closed));
}

std::shared_ptr<Node> AwayDiaryPanel::showWeek(const ScreenContext& context, std::function<void()> closed) {
  AwayDiary week = context.awayWatch.lastWeek(context.GM);
  // The newest visits matter most: keep the latest that fit, still in time order.
  if (week.entries.size() > static_cast<std::size_t>(MOST_ROWS))
    week.entries.erase(week.entries.begin(), week.entries.end() - MOST_ROWS);
  return open(context, week, WEEK_NAME, WEEK_BOARD, std::move(closed));
}

std::shared_ptr<Node> AwayDiaryPanel::open(const ScreenContext& context, const AwayDiary& diary, const char* name,
                                           const char* boardPicture, std::function<void()> closed) {
  Director& director = context.director;
  Resources& res = context.resources();
  const Size view = director.visibleSize();
  auto screen = Panel::create(res);
  screen->setName(name);
  screen->setContentSize(view);
  screen->setBackgroundColor(DIM);
  screen->setTouchEnabled(true);

  auto board = Sprite::create(res, boardPicture);
  board->setName(std::string(name) + "_board");
  board->setPosition(view.width / 2, view.height / 2);
  screen->addChild(board);
  const Size b = board->contentSize();

  // The span of the whole diary decides, so all rows use the same form: 19 hours show times alone,
  // 21 hours show weekdays too.
  const bool withDay = diary.to - diary.from > DAY_LONG;
  const double top = b.height - 180;
  // Takes entries from the front, so a long absence shows its earliest visits and counts the later
  // ones.
  const int shown = std::min<int>(MOST_ROWS, static_cast<int>(diary.entries.size()));
  for (int i = 0; i < shown; ++i) addRow(*board, context, diary.entries[static_cast<std::size_t>(i)], i, top, withDay);
  const auto more = diary.entries.size() - static_cast<std::size_t>(shown);
  if (more > 0) {
    // Stands where the next row would be: with 9 visits, 7 rows are drawn and "... and 2 more
    // visits" follows at top - 784.
    auto line = label(res, "... and " + std::to_string(more) + (more == 1 ? " more visit" : " more visits"), 28,
                      SOFT_TEXT, b.width / 2, top - shown * ROW_HEIGHT, 0.5);
    board->addChild(line);
  }
  if (diary.entries.empty())
    board->addChild(label(res, "Nobody came in these days", 30, SOFT_TEXT, b.width / 2, top, 0.5));
  board->addChild(label(res, "Tap to close", 26, SOFT_TEXT, b.width / 2, 52, 0.5));

  // A plain pointer, because a shared one held by the panel's own listener would keep the panel
  // alive for ever.
  Node* self = screen.get();
  screen->addClickEventListener([self, closed = std::move(closed)](Widget&) {
    // Removal may drop the last other reference to the panel, and with it this listener and
    // `closed`; holding one here keeps both until the callback has returned.
    auto keep = self->shared_from_this();
    self->removeFromParent();
    if (closed) closed();
  });
  director.overlay().addChild(screen, 50);
  return screen;
}

}  // namespace mirelux
