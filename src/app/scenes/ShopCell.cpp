#include "app/scenes/ShopCell.h"

#include <string>

#include "core/Registry.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/LayoutLoader.h"
#include "engine/Text.h"

namespace mirelux {

ShopCell::ShopCell(std::int64_t id) : id(id) {
  setName("ShopCell");
  root_ = LayoutLoader::load(LAYOUT);
  addChild(root_);
  setContentSize({WIDTH, HEIGHT});
  initUI();
}

void ShopCell::initUI() {
  nameDesc_ = &root_->require<ImageView>("name_desc");
  itemIcon_ = &root_->require<ImageView>("item_icon");
  priceText_ = &root_->require<Text>("price_text");
  foodDesc_ = &root_->require<ImageView>("food_desc");
  btnBuy_ = &root_->require<Button>("btn_buy");
  refreshUI();
}

void ShopCell::refreshUI() {
  const auto& things = reg().tables.ThingsTable;
  auto it = things.find(id);
  if (it == things.end()) throw PlatformError("shop cell: the things table has no thing " + std::to_string(id));
  const ThingRecord& thing = it->second;
  nameDesc_->loadTexture(thing.thingsName);
  itemIcon_->loadTexture(thing.thingsIcon);
  priceText_->setString(std::to_string(thing.thingsPrice));
  foodDesc_->loadTexture(thing.thingsDesc);
}

}  // namespace mirelux
