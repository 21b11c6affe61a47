/*
 * Fills one layout-based row from two pieces of data: the look picks the layout and nodes, the
 * goods supply the contents. The count can be changed later; the rest is set once here.
 */
#include "app/scenes/ListCell.h"

#include <string>

#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/LayoutLoader.h"
#include "engine/Text.h"

namespace mirelux {

ListCell::ListCell(Resources& resources, const Look& look, const Goods& goods) {
  setName(look.nodeName);
  root_ = LayoutLoader::load(resources, look.layout);
  addChild(root_);
  setContentSize({WIDTH, HEIGHT});
  button_ = &root_->require<Button>(look.button);
  root_->require<ImageView>("name_desc").loadTexture(goods.name);
  root_->require<ImageView>("item_icon").loadTexture(goods.icon);
  root_->require<Text>("price_text").setString(std::to_string(goods.price));
  root_->require<ImageView>("food_desc").loadTexture(goods.desc);
  if (look.counted) {
    numText_ = &root_->require<Text>("num_text");
    showCount(goods.count);
  }
}

void ListCell::showCount(std::int64_t count) {
  // A row without a count ignores the call, so its shown count stays 0.
  if (!numText_) return;
  shownCount_ = count;
  numText_->setString(std::to_string(count));
}

}  // namespace mirelux
