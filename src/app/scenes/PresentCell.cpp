#include "app/scenes/PresentCell.h"

#include <string>

#include "app/kit/ScreenContext.h"
#include "core/ConfigTables.h"
#include "core/GameState.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/LayoutLoader.h"
#include "engine/Text.h"

namespace mirelux {

PresentCell::PresentCell(const ScreenContext& context, size_t index) : index(index) {
  setName("PresentCell");
  root_ = LayoutLoader::load(LAYOUT);
  addChild(root_);
  setContentSize({WIDTH, HEIGHT});
  initUI(context);
}

void PresentCell::initUI(const ScreenContext& context) {
  nameDesc_ = &root_->require<ImageView>("name_desc");
  itemIcon_ = &root_->require<ImageView>("item_icon");
  priceText_ = &root_->require<Text>("price_text");
  numText_ = &root_->require<Text>("num_text");
  foodDesc_ = &root_->require<ImageView>("food_desc");
  btnSell_ = &root_->require<Button>("btn_sell");
  refreshUI(context);
}

void PresentCell::refreshUI(const ScreenContext& context) {
  const auto& gifts = context.GM.GiftsData;
  if (index >= gifts.size())
    throw PlatformError("present cell: GiftsData has no entry at position " + std::to_string(index + 1));
  const GiftEntry& entry = gifts[index];
  auto it = context.tables.GiftsTable.find(entry.giftId);
  if (it == context.tables.GiftsTable.end())
    throw PlatformError("present cell: the gifts table has no gift " + std::to_string(entry.giftId));
  const GiftRecord& gift = it->second;
  giftId_ = entry.giftId;
  showCount(entry.giftNum);
  nameDesc_->loadTexture(gift.giftName);
  itemIcon_->loadTexture(gift.giftIcon);
  priceText_->setString(std::to_string(gift.giftPrice));
  foodDesc_->loadTexture(gift.giftDesc);
}

void PresentCell::showCount(std::int64_t count) {
  shownCount_ = count;
  numText_->setString(std::to_string(count));
}

}  // namespace mirelux
