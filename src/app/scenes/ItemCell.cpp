#include "app/scenes/ItemCell.h"

#include <string>

#include "app/kit/ScreenContext.h"
#include "core/ConfigTables.h"
#include "core/GameState.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/LayoutLoader.h"
#include "engine/Text.h"

namespace mirelux {

ItemCell::ItemCell(const ScreenContext& context, size_t index) : index(index) {
  setName("ItemCell");
  root_ = LayoutLoader::load(LAYOUT);
  addChild(root_);
  setContentSize({WIDTH, HEIGHT});
  initUI(context);
}

void ItemCell::initUI(const ScreenContext& context) {
  nameDesc_ = &root_->require<ImageView>("name_desc");
  itemIcon_ = &root_->require<ImageView>("item_icon");
  priceText_ = &root_->require<Text>("price_text");
  numText_ = &root_->require<Text>("num_text");
  foodDesc_ = &root_->require<ImageView>("food_desc");
  btnUse_ = &root_->require<Button>("btn_use");
  refreshUI(context);
}

void ItemCell::refreshUI(const ScreenContext& context) {
  const auto& food = context.GM.FoodData;
  if (index >= food.size())
    throw PlatformError("thing cell: FoodData has no entry at position " + std::to_string(index + 1));
  const FoodEntry& entry = food[index];
  auto it = context.tables.ThingsTable.find(entry.foodId);
  if (it == context.tables.ThingsTable.end())
    throw PlatformError("thing cell: the things table has no thing " + std::to_string(entry.foodId));
  const ThingRecord& thing = it->second;
  foodId_ = entry.foodId;
  shownCount_ = entry.foodNum;
  nameDesc_->loadTexture(thing.thingsName);
  itemIcon_->loadTexture(thing.thingsIcon);
  priceText_->setString(std::to_string(thing.thingsPrice));
  numText_->setString(std::to_string(entry.foodNum));
  foodDesc_->loadTexture(thing.thingsDesc);
}

}  // namespace mirelux
