/*
 * Checks the dialog that sells presents from the warehouse, from its opening to the sale or the
 * close. A shared fixture starts a game with chosen gifts and gold, opens the dialog on one row
 * and notes how many saves and events there were before. The tests then press the dialog's buttons
 * and compare gold, gift entries, logged events, saves and the texts on screen. Several of them
 * change the stored gifts behind the open dialog, to tell apart the count the cell shows, the
 * count in store and the entry's place in the list.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/layer/SellTipLayer.h"
#include "app/scenes/PackageScene.h"
#include "app/scenes/PresentCell.h"
#include "core/DataManager.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/Sprite.h"
#include "screens/ShopTestSupport.h"

namespace mirelux::test {
namespace {

using Call = Audio::Call;
using Tab = PackageScene::Tab;

// The expected totals and gold below are written as 10 times a count, so they hold only while the
// shipped table keeps this price.
constexpr std::int64_t WOOL = 13;  // the gift of the shipped table that sells for 10

// The warehouse on its presents tab with these gifts, the sale dialog opened for `row`.
struct GiftSale {
  // List the gifts by ascending id: the presents tab sorts them, and only then does `row` match
  // the position in the argument.
  explicit GiftSale(std::vector<GiftEntry> gifts, size_t row = 0, std::int64_t gold = 100)
      : run(freshOptions(returning())) {
    playerWith(run, gold, {}, std::move(gifts));
    w = enter<PackageScene>(run, "PackageScene");
    run.script("tap btn_present");
    // Both counts are taken after the setup and the tab switch, so later differences come from the
    // dialog alone.
    saves = store().saveCount();
    events = store().SyncData().size();
    cell = w->presentCells().at(row);
    tapInRow(run, run.node<ListView>("item_list"), row, cell->sellButton());
  }
  DataManager& store() { return *run.registry().dataManager; }
  // Valid only while the dialog is open, since a sale or a close leaves openDialog() null; the
  // same goes for press().
  Node& tip() { return w->openDialog()->content(); }
  void press(const std::string& button, int times = 1) {
    for (int i = 0; i < times; ++i) tapOn(run, tip().require<Button>(button));
  }
  const nlohmann::json& lastEvent() { return store().SyncData().back().fields; }

  GameRun run;
  PackageScene* w = nullptr;
  // Shared ownership keeps the tapped cell alive after the list drops it, so a test can still read
  // its text or compare it with the cell now listed.
  std::shared_ptr<PresentCell> cell;
  int saves = 0;
  size_t events = 0;
};

TEST(GiftSaleDialog, OpensWithTheGiftsPicturesCountAndThePriceOfOne) {
  // The gift under test sits in the second row, so a dialog that took the first entry would show
  // the wrong pictures and count.
  GiftSale s({{2, 1}, {WOOL, 5}}, 1);
  ASSERT_NE(dynamic_cast<SellTipLayer*>(s.w->openDialog()), nullptr);
  const GiftRecord& gift = s.run.registry().tables.GiftsTable.at(WOOL);
  EXPECT_EQ(s.tip().require<ImageView>("itembg_tip").pictureName(), gift.giftTip);
  EXPECT_EQ(s.tip().require<ImageView>("item_icon").pictureName(), gift.giftIcon);
  EXPECT_EQ(textOf(s.tip(), "num_text"), "5");
  EXPECT_EQ(textOf(s.tip(), "count_text"), "1");
  EXPECT_EQ(textOf(s.tip(), "total_text"), "10");
  // The list and the close button under the dialog are locked while it is open; a sale or a close
  // must unlock them again.
  EXPECT_FALSE(s.run.node<ListView>("item_list").isEnabled());
  EXPECT_FALSE(s.run.node<Button>("btn_close").isEnabled());
  expectLooksLike(s.run, "warehouse-sale.png");
}

TEST(GiftSaleDialog, QuantityStaysBetweenOneAndTheShownCountSilently) {
  struct Case {
    std::int64_t owned;
    int adds, reduces;
    std::int64_t count;
  };
  // The quantity starts at 1 and the adds come before the reduces. With 5 owned, five adds would
  // reach 6 but stop at 5, one reduce alone stays at 1, and three adds with one reduce give 1 + 3
  // - 1 = 3.
  for (const Case& c : {Case{1, 1, 0, 1}, Case{5, 4, 0, 5}, Case{5, 5, 0, 5}, Case{5, 0, 1, 1}, Case{5, 3, 1, 3}}) {
    SCOPED_TRACE(std::to_string(c.owned) + ": +" + std::to_string(c.adds) + " -" + std::to_string(c.reduces));
    GiftSale s({{WOOL, c.owned}});
    s.run.audio().clearRecord();
    s.press("btn_add", c.adds);
    s.press("btn_reduce", c.reduces);
    EXPECT_EQ(textOf(s.tip(), "count_text"), std::to_string(c.count));
    EXPECT_EQ(textOf(s.tip(), "total_text"), std::to_string(10 * c.count));
    EXPECT_EQ(s.run.sounds(Call::PlayEffect), 0u);
  }
}

// Max takes every present the cell shows; selling that many empties the entry. A present
// that arrives meanwhile does not raise what max takes.
TEST(GiftSaleDialog, MaxTakesEveryPresentTheCellShows) {
  for (std::int64_t owned : {1, 5}) {
    SCOPED_TRACE(owned);
    GiftSale s({{WOOL, owned}});
    s.run.audio().clearRecord();
    // Only the stored entry grows; the cell keeps its old number. With 5 shown and 7 stored, max
    // picks 5, the sale brings the gold from 100 to 150, and 2 stay in store.
    s.run.registry().GM.GiftsData[0].giftNum += 2;  // a pet brought more
    s.press("btn_max");
    EXPECT_EQ(textOf(s.tip(), "count_text"), std::to_string(owned));
    EXPECT_EQ(textOf(s.tip(), "total_text"), std::to_string(10 * owned));
    s.press("btn_add");
    EXPECT_EQ(textOf(s.tip(), "count_text"), std::to_string(owned)) << "max is the upper end";
    EXPECT_EQ(s.run.sounds(Call::PlayEffect), 0u);
    s.press("btn_sell");
    EXPECT_EQ(s.run.registry().GM.GoldCount, 100 + 10 * owned);
    EXPECT_EQ(s.run.registry().GM.GiftsData, (std::vector<GiftEntry>{{WOOL, 2}})) << "the two that came are left";
  }
}

// Selling some keeps the list as it is, the cell showing the rest; selling the rest (or
// all at once, whatever the chosen quantity) removes the entry and rebuilds the tab.
TEST(GiftSaleDialog, SellingPaysLogsShowsAndSaves) {
  struct Case {
    const char* what;
    std::int64_t owned;
    int adds;
    const char* button;
    std::int64_t sold;
  };
  // One add makes the quantity 2. The third case still sells all 5, as btn_sellout ignores the
  // quantity, and in the last the add has no effect because only one is owned.
  for (const Case& c : {Case{"2 of 5", 5, 1, "btn_sell", 2}, Case{"all 5 by the quantity", 5, 4, "btn_sell", 5},
                        Case{"all 5 at once", 5, 1, "btn_sellout", 5}, Case{"the only one", 1, 1, "btn_sell", 1}}) {
    SCOPED_TRACE(c.what);
    GiftSale s({{3, 2}, {WOOL, c.owned}}, 1);
    s.press("btn_add", c.adds);
    // Cleared after the adds, so the one sound counted next belongs to the selling button.
    s.run.audio().clearRecord();
    s.press(c.button);
    EXPECT_EQ(s.run.sounds(Call::PlayEffect, "btn.wav"), 1u);

    const std::int64_t rest = c.owned - c.sold;
    const GameState& gm = s.run.registry().GM;
    EXPECT_EQ(gm.GoldCount, 100 + 10 * c.sold);
    EXPECT_EQ(textOf(*s.w, "goldnum_text"), std::to_string(100 + 10 * c.sold));
    EXPECT_EQ(s.run.console.diags.back(), "toast: +" + std::to_string(10 * c.sold) + " gold");
    ASSERT_EQ(s.store().SyncData().size(), s.events + 1);
    const auto& event = s.lastEvent();
    EXPECT_EQ(event["name"], "sell_gift");
    EXPECT_EQ(event["type"], 2);
    EXPECT_EQ(event["giftId"], WOOL);
    EXPECT_EQ(event["before"], (nlohmann::json{{"gold", 100}, {"giftNum", c.owned}}));
    EXPECT_EQ(event["after"], (nlohmann::json{{"gold", 100 + 10 * c.sold}, {"giftNum", rest}}));
    EXPECT_EQ(event["synctime"], s.run.clock.now());
    // The whole sale is stored with a single save, whatever the number sold.
    EXPECT_EQ(s.store().saveCount(), s.saves + 1);

    EXPECT_EQ(s.w->openDialog(), nullptr);
    EXPECT_TRUE(s.run.node<ListView>("item_list").isEnabled());
    EXPECT_TRUE(s.run.node<Button>("btn_close").isEnabled());
    EXPECT_EQ(s.w->tab(), Tab::Presents);
    if (rest > 0) {
      EXPECT_EQ(gm.GiftsData, (std::vector<GiftEntry>{{3, 2}, {WOOL, rest}}));
      ASSERT_EQ(s.w->presentCells().size(), 2u);
      // Compares the cell objects, not their contents: a rebuilt list would hold a new cell with
      // the same text.
      EXPECT_EQ(s.w->presentCells()[1], s.cell) << "the list was not rebuilt";
      EXPECT_EQ(textOf(*s.cell, "num_text"), std::to_string(rest));
    } else {
      EXPECT_EQ(gm.GiftsData, (std::vector<GiftEntry>{{3, 2}}));
      ASSERT_EQ(s.w->presentCells().size(), 1u);
      EXPECT_EQ(s.w->presentCells()[0]->giftId(), 3);
    }
  }
}

TEST(GiftSaleDialog, SellingTheLastPresentShowsTheEmptyPicture) {
  GiftSale s({{WOOL, 1}});
  s.press("btn_sell");
  EXPECT_TRUE(s.run.registry().GM.GiftsData.empty());
  EXPECT_TRUE(s.w->presentCells().empty());
  auto& tip = s.w->require<Sprite>("sp_tip");
  EXPECT_TRUE(tip.isVisible());
  EXPECT_EQ(tip.pictureName(), "warehouse-nogift.png");
}

TEST(GiftSaleDialog, CloseChangesAndLogsNothing) {
  GiftSale s({{WOOL, 5}});
  // Raises the quantity to 3 first, to show that a chosen quantity has no effect on the game until
  // a selling button is pressed.
  s.press("btn_add", 2);
  s.run.audio().clearRecord();
  s.press("btn_closetip");
  EXPECT_EQ(s.run.sounds(Call::PlayEffect, "btn.wav"), 1u);
  EXPECT_EQ(s.w->openDialog(), nullptr);
  EXPECT_EQ(s.run.registry().GM.GoldCount, 100);
  EXPECT_EQ(s.run.registry().GM.GiftsData, (std::vector<GiftEntry>{{WOOL, 5}}));
  EXPECT_EQ(s.store().SyncData().size(), s.events);
  EXPECT_EQ(s.store().saveCount(), s.saves);
  EXPECT_TRUE(s.run.node<ListView>("item_list").isEnabled());
}

// A pet leaves a present of the same kind while the dialog is open: the sale takes the
// count at the press; the bound of the quantity stays the count shown.
TEST(GiftSaleDialog, APresentArrivingMeanwhileCountsAtThePress) {
  struct Case {
    const char* button;
    int adds;
    std::int64_t sold, rest;
  };
  // 3 are shown and 7 stored. Five adds stop at 3, so btn_sell leaves 4 and the gold is 130;
  // btn_sellout takes all 7, although the quantity is still 1, and the gold is 170.
  for (const Case& c : {Case{"btn_sell", 5, 3, 4}, Case{"btn_sellout", 0, 7, 0}}) {
    SCOPED_TRACE(c.button);
    GiftSale s({{WOOL, 3}});
    s.run.registry().GM.GiftsData[0].giftNum += 4;  // as the settlement does
    s.press("btn_add", c.adds);
    EXPECT_EQ(textOf(s.tip(), "count_text"), std::to_string(std::min(1 + c.adds, 3))) << "bounded by the count shown";
    s.press(c.button);
    EXPECT_EQ(s.run.registry().GM.GoldCount, 100 + 10 * c.sold);
    // The event records the stored count at the press, 7, and not the 3 the dialog was opened
    // with.
    EXPECT_EQ(s.lastEvent()["before"]["giftNum"], 7);
    EXPECT_EQ(s.lastEvent()["after"]["giftNum"], c.rest);
    if (c.rest > 0) {
      // The cell is refreshed from what is left in store, 4; subtracting the sale from its old
      // number would give 0.
      EXPECT_EQ(textOf(*s.cell, "num_text"), std::to_string(c.rest));
    } else {
      EXPECT_TRUE(s.run.registry().GM.GiftsData.empty());
    }
  }
}

// The tabs switched under the dialog, and a new present sorted in before its entry: the
// sale still acts on the entry it was opened for, and touches no removed cell.
TEST(GiftSaleDialog, ActsOnItsEntryAfterTheListWasRebuiltAndSorted) {
  for (const char* tabAtSale : {"things", "presents"}) {
    SCOPED_TRACE(tabAtSale);
    GiftSale s({{2, 1}, {WOOL, 4}}, 1);
    // Appended out of order on purpose: when the presents tab is shown again, the sort moves the
    // wool from index 1 to index 2, so a sale that had kept the old index would hit gift 2.
    s.run.registry().GM.GiftsData.push_back({1, 6});  // a pet's present, appended
    s.run.script("tap btn_thing");
    if (std::string(tabAtSale) == "presents") s.run.script("tap btn_present");  // sorts: 1, 2, 13
    s.press("btn_add");
    s.press("btn_sell");
    const GameState& gm = s.run.registry().GM;
    EXPECT_EQ(gm.GoldCount, 120);
    EXPECT_EQ(s.lastEvent()["giftId"], WOOL);
    // Without a return to the presents tab nothing is sorted, and the new present stays last.
    // Either way 2 of the 4 are sold, for 20 gold.
    std::vector<GiftEntry> expected{{2, 1}, {WOOL, 2}, {1, 6}};
    if (std::string(tabAtSale) == "presents") expected = {{1, 6}, {2, 1}, {WOOL, 2}};
    EXPECT_EQ(gm.GiftsData, expected);
    EXPECT_EQ(textOf(*s.cell, "num_text"), "4") << "the removed cell was left alone";
    if (std::string(tabAtSale) == "presents") {
      ASSERT_EQ(s.w->presentCells().size(), 3u);
      EXPECT_EQ(textOf(*s.w->presentCells()[2], "num_text"), "2") << "the listed cell shows the rest";
    } else {
      EXPECT_EQ(s.w->tab(), Tab::Things);
      EXPECT_TRUE(s.w->presentCells().empty());
    }
    // An exception thrown inside a button callback would not fail the test by itself; it ends up
    // in this list.
    EXPECT_TRUE(s.run.errors.empty());
  }
}

}  // namespace
}  // namespace mirelux::test
