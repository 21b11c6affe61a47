// A brand-new player's first session in one run, through the game's own screens: the
// first-start guide, the login with the day's reward, the shop, the own island's cat box,
// the wait for the first pet and its gift, the pet book, the warehouse marked for the new
// present, the sale of the gift there and the way home, with the gold shown on each
// screen. Every tap goes to the centre of the node a player would touch, through the
// normal touch dispatch; time passes only on the manual clock. A screenshot of every step
// is compared with its committed reference (MIRELUX_UPDATE_REFERENCES=1 rewrites them),
// and the state the player would see is checked at each step, down to the records the
// game server receives, in the order they happened.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/layer/LeadLayer.h"
#include "app/scenes/MainIsland.h"
#include "app/scenes/OwnIsland.h"
#include "app/scenes/PackageScene.h"
#include "app/scenes/PresentCell.h"
#include "app/scenes/ShopCell.h"
#include "app/scenes/ShopScene.h"
#include "core/DataManager.h"
#include "core/EventKinds.h"
#include "core/NetWorkManager.h"
#include "engine/Button.h"
#include "engine/Panel.h"
#include "host/DesktopHost.h"
#include "screens/ShopTestSupport.h"
#include "support/FakeHttp.h"

namespace mirelux::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The game server as far as this session needs one: it takes every event record the game
// uploads and keeps its kind; the state service is out of reach (those calls fail, as
// they do offline), which the game rides out.
class EventServer : public FakeHttp {
 public:
  RequestId post(FormPost request, Listener listener) override {
    const bool isSync = request.url.ends_with(DataManager::SYNC_PATH);
    json record;
    if (isSync && !request.fields.empty())
      record = json::parse(request.fields.front().second, nullptr, false)["params"]["sync"];
    const RequestId id = FakeHttp::post(std::move(request), std::move(listener));
    if (isSync && record.is_object()) {
      kinds.push_back(record.value("type", 0));
      answerOk("{}", id);
    } else {
      fail(7, "the state service is not part of this session", id);
    }
    return id;
  }
  std::vector<int> kinds;  // of the records taken, in the order they came
};

class FirstPlayThrough : public ::testing::Test {
 protected:
  FirstPlayThrough() {
    shots = fs::path(MIRELUX_BUILD_DIR) / "test-output" / "screens" / currentTestName();
    fs::remove_all(shots);
    fs::create_directories(shots);
  }

  // A tap at the centre of the first visible node of that name (the screen, its dialogs,
  // then the host's screens over it), as the scripted driver finds it.
  void tap(const std::string& name) {
    Node* n = run->visible(name);
    ASSERT_NE(n, nullptr) << "nothing named " << name << " to tap";
    tapOn(*run, *n);
  }
  void look(const std::string& reference) {
    const fs::path shot = shots / reference;
    run->script("screenshot " + shot.string());
    EXPECT_EQ(compareWithReference(shot, reference), "") << "at " << reference;
  }
  std::int64_t gold() { return run->registry().GM.GoldCount; }
  std::int64_t foodOwned(std::int64_t foodId) {
    for (const auto& f : run->registry().GM.FoodData)
      if (f.foodId == foodId) return f.foodNum;
    return 0;
  }
  std::vector<int> queuedKinds() {
    std::vector<int> out;
    for (const auto& r : run->registry().dataManager->SyncData()) out.push_back(r.fields.value("type", 0));
    return out;
  }
  // The kinds the server took, then those still queued: everything logged, in order.
  std::vector<int> loggedKinds() {
    std::vector<int> out = server.kinds;
    for (int k : queuedKinds()) out.push_back(k);
    return out;
  }
  // Waits on the own island in steps of `step` seconds until `done` holds, for at most
  // `limit` seconds; gives the seconds waited.
  template <class Done>
  double waitOnIsland(double step, double limit, Done done) {
    double waited = 0;
    while (!done() && waited < limit) {
      run->script("wait " + std::to_string(step));
      waited += step;
    }
    return waited;
  }

  EventServer server;  // outlives the game, which cancels its open requests as it goes
  std::unique_ptr<GameRun> run;
  fs::path shots;
};

TEST_F(FirstPlayThrough, FromTheFirstStartToAFirstPetAndAFirstSale) {
  GameRun::Options o;
  o.dataDir = freshDataDir(currentTestName());  // nothing in it: a new installation
  o.signinGold = DEFAULT_SIGNIN_GOLD;
  o.http = &server;
  run = std::make_unique<GameRun>(o);

  // ---- the loading screen hands over to the main island, under its guide
  run->script("wait 3");
  auto* island = run->screen<MainIsland>();
  ASSERT_NE(island, nullptr);
  ASSERT_TRUE(island->isLead());
  EXPECT_EQ(gold(), 0);
  look("play-01-guide.png");
  const std::vector<std::string> panels{"Panel_Shop", "Panel_Mail", "Panel_Warehouse", "Panel_Community"};
  for (const auto& panel : panels) {
    EXPECT_EQ(island->leadLayer()->showing(), panel);
    tap(panel);
  }
  EXPECT_TRUE(island->leadLayer()->ended());

  // ---- the shop wants a login; logging in pays the day's reward, with a toast
  tap("btn_Shop");
  ASSERT_EQ(run->panels().openScreens(), std::vector<std::string>{"host_login"});
  look("play-02-login.png");
  tap("host_btn_login");
  EXPECT_EQ(gold(), DEFAULT_SIGNIN_GOLD);
  EXPECT_EQ(textOf(run->director().overlay(), "host_toast_text"), "+100 gold");
  run->script("wait 0.5");
  // The main island shows the gold now, and nothing new in the warehouse.
  EXPECT_EQ(textOf(*island, "goldnum_text"), "100");
  EXPECT_FALSE(island->require<Node>("sp_newpresent").isVisible());
  look("play-03-reward.png");

  // ---- the shop: fish biscuits, the cheapest food, for the reward
  run->script("wait 2");
  tap("btn_Shop");
  run->script("wait 1.1");
  auto* shop = run->screen<ShopScene>();
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(textOf(*shop, "goldnum_text"), "100");
  look("play-04-shop.png");
  constexpr std::int64_t FISH_BISCUITS = 1;
  const std::int64_t price = run->registry().tables.ThingsTable.at(FISH_BISCUITS).thingsPrice;
  ASSERT_LE(price, DEFAULT_SIGNIN_GOLD) << "the day's reward must buy the first food";
  tapOn(*run, shop->cells().at(FISH_BISCUITS)->buyButton());
  ASSERT_NE(shop->openDialog(), nullptr);
  look("play-05-purchase.png");
  tapOn(*run, shop->openDialog()->content().require<Button>("btn_buy"));
  EXPECT_EQ(gold(), DEFAULT_SIGNIN_GOLD - price);
  EXPECT_EQ(foodOwned(FISH_BISCUITS), 1);
  EXPECT_EQ(textOf(*shop, "goldnum_text"), std::to_string(DEFAULT_SIGNIN_GOLD - price));
  look("play-06-bought.png");
  // The guide and the notice name two ways to the cat box; this player takes the own
  // island's: keep shopping, then leave the shop.
  tapOn(*run, shop->openDialog()->content().require<Button>("btn_stillbuy"));
  tap("btn_close");
  run->script("wait 1.1");
  ASSERT_NE(run->screen<MainIsland>(), nullptr);

  // ---- the own island, a swipe to the left away: the food goes into the cat box
  run->script("swipe 500 600 250 600\nwait 1.1");
  auto* own = run->screen<OwnIsland>();
  ASSERT_NE(own, nullptr);
  look("play-07-own-island.png");
  tap("btn_catbox");
  ASSERT_NE(own->feedingLayer(), nullptr);
  look("play-08-feeding.png");
  tap("btn_confirm");
  EXPECT_EQ(foodOwned(FISH_BISCUITS), 0);
  // The box shows the food at once.
  EXPECT_NE(run->node<Button>("btn_catbox").normalPicture(), OwnIsland::EMPTY_BOX);
  ASSERT_FALSE(run->registry().GM.fate->catbox.empty());
  EXPECT_EQ(run->registry().GM.fate->catbox.back().foodId, FISH_BISCUITS);
  look("play-09-food-in-box.png");
  EXPECT_EQ(loggedKinds(), (std::vector<int>{SIGNIN, BUY_FOOD, PUT_FOOD}));

  // ---- the wait for the first pet, on the island
  auto petShown = [&] {
    if (!own->shownState()) return 0;
    for (int p = 1; p <= OwnIsland::PLACES; ++p)
      if (own->shownState()->place(p).state) return p;
    return 0;
  };
  waitOnIsland(30, 3 * 3600, [&] { return petShown() != 0; });
  const int place = petShown();
  ASSERT_NE(place, 0) << "no pet came in three hours";
  const std::int64_t pet = own->shownState()->place(place).petId;
  EXPECT_TRUE(run->node<Node>("sp_pos" + std::to_string(place)).isVisible());
  const auto& book = run->registry().GM.PetsData;
  ASSERT_EQ(book.size(), 1u);
  EXPECT_EQ(book[0].petId, pet);
  look("play-10-first-pet.png");

  // ---- the pet book knows it now
  tap("btn_book");
  ASSERT_EQ(run->panels().openScreens(), std::vector<std::string>{"host_petbook"});
  Node& petbook = *run->visible("host_petbook");
  EXPECT_EQ(textOf(petbook, "host_petbook_count"), "1 / " + std::to_string(run->registry().tables.PetsTable.size()));
  const std::string petName = run->registry().tables.PetsTable.at(pet).petName;
  EXPECT_EQ(textsUnder(petbook.require<Node>("host_pet_" + std::to_string(pet))), std::vector<std::string>{petName});
  look("play-11-pet-book.png");
  tap("host_btn_close");
  EXPECT_TRUE(run->panels().openScreens().empty());

  // ---- the pet leaves its gift in the warehouse
  waitOnIsland(30, 3 * 3600, [&] { return !run->registry().GM.GiftsData.empty(); });
  ASSERT_EQ(run->registry().GM.GiftsData.size(), 1u) << "no gift in three hours";
  const GiftEntry gift = run->registry().GM.GiftsData[0];
  EXPECT_EQ(gift.giftId, run->registry().tables.PetsTable.at(pet).giftId);
  EXPECT_GE(gift.giftNum, 1);
  look("play-12-pet-gone.png");

  // ---- back on the main island, the warehouse's presents tab: the gift is sold
  run->script("swipe 250 600 500 600\nwait 1.1");
  ASSERT_NE(run->screen<MainIsland>(), nullptr);
  // The warehouse is marked: a present came that its list has not shown yet.
  EXPECT_TRUE(run->node<Node>("sp_newpresent").isVisible());
  EXPECT_EQ(textOf(*run->screen<MainIsland>(), "goldnum_text"), std::to_string(gold()));
  tap("btn_Warehouse");
  run->script("wait 1.1");
  auto* warehouse = run->screen<PackageScene>();
  ASSERT_NE(warehouse, nullptr);
  EXPECT_TRUE(run->node<Node>("sp_newpresent").isVisible()) << "the presents tab is marked";
  tap("btn_present");
  EXPECT_FALSE(run->node<Node>("sp_newpresent").isVisible());
  ASSERT_EQ(warehouse->presentCells().size(), 1u);
  EXPECT_EQ(textOf(*warehouse->presentCells()[0], "num_text"), std::to_string(gift.giftNum));
  look("play-13-presents.png");
  tapOn(*run, warehouse->presentCells()[0]->sellButton());
  ASSERT_NE(warehouse->openDialog(), nullptr);
  look("play-14-sale.png");
  const std::int64_t goldBefore = gold();
  const std::int64_t giftPrice = run->registry().tables.GiftsTable.at(gift.giftId).giftPrice;
  // Sell all.
  tapOn(*run, warehouse->openDialog()->content().require<Button>("btn_sellout"));
  EXPECT_EQ(gold(), goldBefore + gift.giftNum * giftPrice);
  EXPECT_TRUE(run->registry().GM.GiftsData.empty());
  EXPECT_TRUE(warehouse->presentCells().empty());
  EXPECT_EQ(textOf(*warehouse, "goldnum_text"), std::to_string(gold()));
  look("play-15-sold.png");

  // ---- home again: the gold from the sale on the main island, the mark gone
  tap("btn_close");
  run->script("wait 1.1");
  ASSERT_NE(run->screen<MainIsland>(), nullptr);
  EXPECT_EQ(textOf(*run->screen<MainIsland>(), "goldnum_text"), std::to_string(gold()));
  EXPECT_FALSE(run->node<Node>("sp_newpresent").isVisible());
  look("play-16-home.png");

  // ---- everything reached the server, in the order it happened
  run->script("wait 10");
  EXPECT_TRUE(queuedKinds().empty());
  // The reward, the purchase and the food; then the pets' comings (more may come while
  // the first one stays) up to the first one's going; then the sale.
  const std::vector<int>& took = server.kinds;
  ASSERT_GE(took.size(), 6u);
  EXPECT_EQ(std::vector<int>(took.begin(), took.begin() + 3), (std::vector<int>{SIGNIN, BUY_FOOD, PUT_FOOD}));
  const std::vector<int> pets(took.begin() + 3, took.end() - 1);
  EXPECT_EQ(pets.front(), PET_COME);
  EXPECT_EQ(std::count(pets.begin(), pets.end(), PET_LEAVE), 1) << "one gift, one going";
  EXPECT_EQ(std::count(pets.begin(), pets.end(), PET_COME) + 1, static_cast<long>(pets.size()));
  EXPECT_EQ(took.back(), SELL_GIFT);
  EXPECT_TRUE(run->errors.empty()) << run->errors.front();
}

}  // namespace
}  // namespace mirelux::test
