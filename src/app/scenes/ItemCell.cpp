/*
 * Joins a food entry's id and owned count with its record in the things table, and hands the
 * result to the shared list row. Both lookups throw rather than build a half-filled cell.
 */
#include "app/scenes/ItemCell.h"

#include <string>

#include "app/kit/ScreenContext.h"
#include "core/ConfigTables.h"
#include "core/GameState.h"
#include "engine/PlatformError.h"

namespace mirelux {

namespace {
const FoodEntry& entryAt(const ScreenContext& context, size_t index) {
  const auto& food = context.GM.FoodData;
  // Positions start at 0 but the message counts from 1: index 3 in a list of three is reported as
  // position 4.
  if (index >= food.size())
    throw PlatformError("thing cell: FoodData has no entry at position " + std::to_string(index + 1));
  return food[index];
}

ListCell::Goods foodFor(const ScreenContext& context, size_t index) {
  const FoodEntry& entry = entryAt(context, index);
  auto it = context.tables.ThingsTable.find(entry.foodId);
  if (it == context.tables.ThingsTable.end())
    throw PlatformError("thing cell: the things table has no thing " + std::to_string(entry.foodId));
  const ThingRecord& thing = it->second;
  return {thing.thingsName, thing.thingsIcon, thing.thingsDesc, thing.thingsPrice, entry.foodNum};
}
}  // namespace

// The base is built first, so a bad index or unknown food throws before the id is read.
ItemCell::ItemCell(const ScreenContext& context, size_t index)
    : ListCell(context.resources(), THINGS, foodFor(context, index)),
      index(index),
      foodId_(entryAt(context, index).foodId) {}

}  // namespace mirelux
