#include "app/scenes/ShopCell.h"

#include <string>

#include "app/kit/ScreenContext.h"
#include "core/ConfigTables.h"
#include "core/GameState.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/LayoutLoader.h"
#include "engine/Text.h"

namespace mirelux {

ShopCell::ShopCell(const ScreenContext& context, std::int64_t id) : id(id) {
  setName("ShopCell");
  root_ = LayoutLoader::load(LAYOUT);
  addChild(root_);
  setContentSize({WIDTH, HEIGHT});
  initUI(context);
}

void ShopCell::initUI(const ScreenContext& context) {
  nameDesc_ = &root_->require<ImageView>("name_desc");
  itemIcon_ = &root_->require<ImageView>("item_icon");
  priceText_ = &root_->require<Text>("price_text");
  foodDesc_ = &root_->require<ImageView>("food_desc");
  btnBuy_ = &root_->require<Button>("btn_buy");
  refreshUI(context);
}

void ShopCell::refreshUI(const ScreenContext& context) {
  const auto& things = context.tables.ThingsTable;
  auto it = things.find(id);
  if (it == things.end()) throw PlatformError("shop cell: the things table has no thing " + std::to_string(id));
  const ThingRecord& thing = it->second;
  nameDesc_->loadTexture(thing.thingsName);
  itemIcon_->loadTexture(thing.thingsIcon);
  priceText_->setString(std::to_string(thing.thingsPrice));
  foodDesc_->loadTexture(thing.thingsDesc);
}

}  // namespace mirelux
