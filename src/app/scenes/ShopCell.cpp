/*
 * Looks up a thing by id and hands its texts, picture and price to the shared list row.
 */
#include "app/scenes/ShopCell.h"

#include <string>

#include "app/kit/ScreenContext.h"
#include "core/ConfigTables.h"
#include "engine/PlatformError.h"

namespace mirelux {

namespace {
ListCell::Goods thingFor(const ScreenContext& context, std::int64_t id) {
  const auto& things = context.tables.ThingsTable;
  auto it = things.find(id);
  if (it == things.end()) throw PlatformError("shop cell: the things table has no thing " + std::to_string(id));
  const ThingRecord& thing = it->second;
  // The last value is the owned count in a present's row; a shop row passes 0.
  return {thing.thingsName, thing.thingsIcon, thing.thingsDesc, thing.thingsPrice, 0};
}
}  // namespace

ShopCell::ShopCell(const ScreenContext& context, std::int64_t id)
    : ListCell(context.resources(), SHOP, thingFor(context, id)), id(id) {}

}  // namespace mirelux
