#pragma once
#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/kit/QuantityStepper.h"
#include "core/QuantityChoice.h"
#include "core/ScreenRegistry.h"
#include "core/SideData.h"
#include "engine/Scene.h"

namespace mirelux {

class Button;
class DialogLayer;
class DialogStack;
class ItemCell;
class ListView;
class PresentCell;
class ScreenContext;
class Sprite;
class Text;

// The warehouse: what the player owns, on two tabs of one list, each sorted by id. The
// things tab lists the foods, each with a use button that puts one unit into the cat box
// and leads to the own island; the presents tab lists the gifts, each with a sell button
// that sells some or all of them for gold. The player's gold is shown. Created without
// arguments, always on the things tab; the close button and the Android back key lead to
// the main island.
class PackageScene : public Scene, public RegisteredScreen {
 public:
  static constexpr const char* CLASS_NAME = "PackageScene";
  static constexpr const char* LAYOUT = "PackageLayer.csb";
  static constexpr const char* NO_THINGS = "warehouse-nothing.png";
  static constexpr const char* NO_PRESENTS = "warehouse-nogift.png";
  // Heights of the tab buttons (vertical scale): the things tab stands at 1 when active,
  // the presents tab at 1.14; an inactive tab at 0.875.
  static constexpr double THING_ACTIVE = 1;
  static constexpr double PRESENT_ACTIVE = 1.14;
  static constexpr double TAB_INACTIVE = 0.875;

  explicit PackageScene(ScreenContext& context);

  // Fill "item_list" with the things tab (the presents tab), first removing all items.
  void refreshListView();
  void refreshPresentListView();

  // The use dialog and the sale dialog for a list position.
  void Using(size_t index);
  void Selling(size_t index);

  enum class Tab { Things, Presents };
  Tab tab() const { return tab_; }
  const std::vector<std::shared_ptr<ItemCell>>& itemCells() const { return itemcell; }
  const std::vector<std::shared_ptr<PresentCell>>& presentCells() const { return presentcell; }
  // The open dialog layer (nullptr when none) and the quantity chosen in the sale dialog.
  DialogLayer* openDialog() const;
  const QuantityChoice* quantity() const { return stepper_ ? &stepper_->choice() : nullptr; }

  // The presents tab, as its tab button shows it (the not-enough-gold notice leads here).
  void showPresents();

 private:
  void initUI();
  void registClickEvent();
  void showThings();
  void onClose();
  void onBackKey();
  void clearList();
  void showEmptyTip(bool empty, const char* picture);

  void openDialog(std::shared_ptr<DialogLayer> layer);
  void closeDialog();
  void setListEnabled(bool enabled);
  void rebuildActiveTab();

  void confirmUse();
  void sell(bool all);

  ScreenContext& ctx_;
  MusicSettings& MusicData;
  std::shared_ptr<Node> root_;
  Text* goldText_ = nullptr;
  Button* btnClose_ = nullptr;
  Button* btnThing_ = nullptr;
  Button* btnPresent_ = nullptr;
  ListView* itemList_ = nullptr;
  Sprite* spTip_ = nullptr;
  Sprite* spNewPresent_ = nullptr;  // on the presents tab: presents its list has not shown yet
  std::vector<std::shared_ptr<ItemCell>> itemcell;
  std::vector<std::shared_ptr<PresentCell>> presentcell;
  Tab tab_ = Tab::Things;

  // The use and sale dialogs open here, one at a time, over the gray backdrop; the tab
  // buttons stay live beneath them.
  std::shared_ptr<DialogStack> dialogs_;
  // The entry a dialog acts on: its id and where it stood when the dialog opened (the
  // list may be rebuilt and sorted meanwhile), and the cell it was opened from.
  std::int64_t entryId_ = 0;
  size_t entryIndex_ = 0;
  std::shared_ptr<PresentCell> saleCell_;
  std::unique_ptr<QuantityStepper> stepper_;
};

}  // namespace mirelux
