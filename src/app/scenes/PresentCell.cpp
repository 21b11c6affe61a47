/*
 * Joins a player's gift entry, found by position, with its gifts table record to fill one row.
 */
#include "app/scenes/PresentCell.h"

#include <string>

#include "app/kit/ScreenContext.h"
#include "core/ConfigTables.h"
#include "core/GameState.h"
#include "engine/PlatformError.h"

namespace mirelux {

namespace {
const GiftEntry& entryAt(const ScreenContext& context, size_t index) {
  const auto& gifts = context.GM.GiftsData;
  // Positions in the message count from 1: with three gifts, index 3 is refused as position 4.
  if (index >= gifts.size())
    throw PlatformError("present cell: GiftsData has no entry at position " + std::to_string(index + 1));
  return gifts[index];
}

ListCell::Goods giftFor(const ScreenContext& context, size_t index) {
  const GiftEntry& entry = entryAt(context, index);
  auto it = context.tables.GiftsTable.find(entry.giftId);
  if (it == context.tables.GiftsTable.end())
    throw PlatformError("present cell: the gifts table has no gift " + std::to_string(entry.giftId));
  const GiftRecord& gift = it->second;
  return {gift.giftName, gift.giftIcon, gift.giftDesc, gift.giftPrice, entry.giftNum};
}
}  // namespace

// The base is built before the members, so a bad index already throws inside giftFor; the second
// entryAt then reads the same entry.
PresentCell::PresentCell(const ScreenContext& context, size_t index)
    : ListCell(context.resources(), PRESENTS, giftFor(context, index)),
      index(index),
      giftId_(entryAt(context, index).giftId) {}

}  // namespace mirelux
