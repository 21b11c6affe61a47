// The shop's, the things tab's and the presents tab's rows are one cell class; what
// differs is data. Each row keeps its node names, its size and a button that shows
// itself pressed and takes touches in at least the minimum target.
#include <gtest/gtest.h>

#include "app/scenes/ItemCell.h"
#include "app/scenes/PresentCell.h"
#include "app/scenes/ShopCell.h"
#include "engine/Button.h"
#include "engine/PlatformError.h"
#include "engine/Text.h"
#include "screens/ShopTestSupport.h"

namespace mirelux::test {
namespace {

TEST(ListCell, EachListsRowIsTheOneCellWithItsOwnNamesAndCount) {
  GameRun run(freshOptions(returning()));
  playerWith(run, 0, {{2, 7}}, {{13, 4}});
  ScreenContext& context = run.screens();
  struct Case {
    std::shared_ptr<ListCell> cell;
    const char* name;
    const char* button;
    const char* count;  // nullptr: the row shows none
  };
  for (const Case& c : {Case{std::make_shared<ShopCell>(context, 2), "ShopCell", "btn_buy", nullptr},
                        Case{std::make_shared<ItemCell>(context, 0), "ItemCell", "btn_use", "7"},
                        Case{std::make_shared<PresentCell>(context, 0), "PresentCell", "btn_sell", "4"}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.cell->name(), c.name);
    EXPECT_EQ(c.cell->contentSize(), (Size{ListCell::WIDTH, ListCell::HEIGHT}));
    EXPECT_EQ(&c.cell->button(), c.cell->find(c.button));
    EXPECT_FALSE(c.cell->button().pressedPicture().empty()) << "a pressed state of its own";
    EXPECT_EQ(c.cell->button().minimumTarget(), Button::MIN_TARGET);
    if (c.count) {
      EXPECT_EQ(c.cell->require<Text>("num_text").getString(), c.count);
      EXPECT_EQ(std::to_string(c.cell->shownCount()), c.count);
    } else {
      EXPECT_EQ(c.cell->find("num_text"), nullptr);
      EXPECT_EQ(c.cell->shownCount(), 0);
    }
  }
}

TEST(ListCell, ARowForWhatIsNotThereNamesWhatIsMissing) {
  GameRun run(freshOptions(returning()));
  playerWith(run, 0, {{77, 1}}, {});
  ScreenContext& context = run.screens();
  struct Case {
    std::function<void()> make;
    const char* message;
  };
  for (const Case& c : {Case{[&] { ShopCell(context, 99); }, "shop cell: the things table has no thing 99"},
                        Case{[&] { ItemCell(context, 0); }, "thing cell: the things table has no thing 77"},
                        Case{[&] { ItemCell(context, 3); }, "thing cell: FoodData has no entry at position 4"},
                        Case{[&] { PresentCell(context, 0); }, "present cell: GiftsData has no entry at position 1"}}) {
    try {
      c.make();
      ADD_FAILURE() << "no error for: " << c.message;
    } catch (const PlatformError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

}  // namespace
}  // namespace mirelux::test
