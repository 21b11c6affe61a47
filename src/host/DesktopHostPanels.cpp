/*
 * Builds the host's login, profile, pet book and picture screens, and its toasts, as nodes under
 * one layer on the director's overlay. Each show method for a screen calls openScreen, which makes
 * the backdrop, board and close button, and then fills the board it gets back. Buttons and the
 * back key all end in close(), which takes the screen away and then runs the caller's callback.
 * The open screens are simply the layer's children, so no separate list has to be kept in step.
 */
#include "host/DesktopHostPanels.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/Button.h"
#include "engine/CompositeActions.h"
#include "engine/Director.h"
#include "engine/InstantActions.h"
#include "engine/IntervalAction.h"
#include "engine/Panel.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"
#include "engine/Text.h"

namespace mirelux {

namespace {
using nlohmann::json;

// An alpha of 115 out of 255 lets a little over half of the game's screen show through.
constexpr Color DIM{0, 0, 0, 115};
constexpr Color TEXT{74, 52, 40, 255};
constexpr Color WHITE{255, 255, 255, 255};
// A still picture darkened to a silhouette when the pet book has no shadow picture for it.
constexpr Color SILHOUETTE{70, 55, 45, 255};
constexpr int BOOK_COLUMNS = 5;
constexpr double TOAST_FONT = 30;
// Reached from TOAST_FONT in steps of 2: 30, 28, 26, 24.
constexpr double TOAST_MIN_FONT = 24;
constexpr double TOAST_PADDING = 24;
constexpr double BOOK_CELL_SCALE = 0.8;

std::shared_ptr<Text> text(const Resources& resources, const std::string& s, double size, Color c,
                           const std::string& name = "") {
  auto t = Text::create(resources, s, size);
  t->setTextColor(c);
  t->setName(name);
  return t;
}

struct PanelLook {
  const char* name;
  const char* board;
};
// A new Panel value needs its own case here, or it falls through to the community board.
PanelLook lookOf(DesktopHostUi::Panel p) {
  switch (p) {
    case DesktopHostUi::Panel::Community:
      return {"host_community", "host_community_bg.png"};
    case DesktopHostUi::Panel::Visitors:
      return {"host_visitors", "host_visitors_bg.png"};
    case DesktopHostUi::Panel::Mail:
      return {"host_mail", "host_mail_bg.png"};
    case DesktopHostUi::Panel::About:
      return {"host_about", "host_about_bg.png"};
  }
  return {"host_community", "host_community_bg.png"};
}

bool pictureExists(const Resources& resources, const std::string& name) {
  // Resources::find reports a missing picture by throwing PlatformError, which is turned into an
  // answer here so that the pet book can fall back to another picture. Other exceptions pass
  // through.
  try {
    resources.find(name, "pet book");
    return true;
  } catch (const PlatformError&) {
    return false;
  }
}

// "pet_3.png" → "pet_3_shadow.png".
std::string shadowName(const std::string& still) {
  // The last dot counts, so "a.b.png" becomes "a.b_shadow.png"; a name without a dot gets the
  // suffix at its end.
  const auto dot = still.rfind('.');
  if (dot == std::string::npos) return still + "_shadow";
  return still.substr(0, dot) + "_shadow" + still.substr(dot);
}
}  // namespace

// The layer hangs on the director's overlay, while directorAlive_ watches the director without
// keeping it alive, for the destructor's sake.
DesktopHostPanels::DesktopHostPanels(Director& director)
    : director_(director), directorAlive_(director.lifetime()), layer_(Node::create()) {
  layer_->setName("desktop_host");
  director_.overlay().addChild(layer_, 100);
}

DesktopHostPanels::~DesktopHostPanels() {
  // The layer is taken off the overlay only while the director still exists. If the director went
  // first, dropping layer_ is enough.
  if (!directorAlive_.expired()) layer_->removeFromParent();
}

Node& DesktopHostPanels::openScreen(const std::string& name, const std::string& boardPicture,
                                    std::function<void()> closed) {
  const Size view = director_.visibleSize();
  // The dim backdrop takes every touch on the stage: nothing beneath reacts meanwhile.
  auto screen = mirelux::Panel::create(director_.resources());
  screen->setName(name);
  screen->setContentSize(view);
  screen->setBackgroundColor(DIM);
  screen->setTouchEnabled(true);

  auto board = Sprite::create(director_.resources(), boardPicture);
  board->setName(name + "_board");
  board->setPosition(view.width / 2, view.height / 2);
  screen->addChild(board);

  const Size b = board->contentSize();
  auto closeButton = Button::create(director_.resources(), "btn_close_normal.png", "btn_close_pressed.png");
  closeButton->setName(CLOSE_BUTTON);
  closeButton->setPosition(b.width - 24, b.height - 24);
  // A plain pointer, because the handlers below are stored in the screen and its button: a
  // shared_ptr in them would make the screen own itself and never be freed.
  Node* self = screen.get();
  // This handler copies `closed`, as the back key handler further down takes the original by move.
  // Swapping the two would leave the button with a moved-from callback.
  closeButton->addClickEventListener([this, self, closed](Widget&) { close(*self, closed); });
  board->addChild(closeButton, 10);
  // The back key (Escape on a desktop) is its close button, and goes no further: the
  // screen beneath stays as it is.
  screen->setBackKeyHandler([this, self, closed = std::move(closed)] { close(*self, closed); }, true);

  // Each new screen opens above the ones already open, below the toasts.
  const int z = static_cast<int>(layer_->children().size());
  layer_->addChild(screen, z);
  // The board belongs to the screen and the screen to the layer, so the reference holds until the
  // screen is closed.
  return *board;
}

void DesktopHostPanels::close(Node& screen, const std::function<void()>& then) {
  // The screen's own button or key handler is usually what calls this, and `then` lives inside
  // that handler. Without `keep`, removing the screen could destroy both before `then` has run.
  auto keep = screen.shared_from_this();
  // The screen goes before the callback runs, so a callback that opens another screen or asks
  // openScreens() no longer finds this one.
  screen.removeFromParent();
  if (then) then();
}

void DesktopHostPanels::showLogin(std::function<void()> logIn, std::function<void()> closed) {
  Node& board = openScreen("host_login", "host_login_bg.png", std::move(closed));
  auto button = Button::create(director_.resources(), "host_login_normal.png", "host_login_pressed.png");
  button->setName(LOGIN_BUTTON);
  button->setPosition(board.contentSize().width / 2, 110);
  Node* screen = board.parent();
  // Logging in closes the screen with logIn alone; the `closed` callback given to openScreen does
  // not run. The host relies on this, as its `closed` answers the game with an empty text.
  button->addClickEventListener([this, screen, logIn = std::move(logIn)](Widget&) { close(*screen, logIn); });
  board.addChild(button);
}

void DesktopHostPanels::showProfile(const Profile& profile, std::function<void()> closed) {
  Node& board = openScreen("host_profile", "host_profile_bg.png", std::move(closed));
  const double mid = board.contentSize().width / 2;
  auto player = text(director_.resources(), profile.player, 40, TEXT, "host_player");
  player->setPosition(mid, 330);
  board.addChild(player);

  auto coin = Sprite::create(director_.resources(), "icon_gold.png");
  coin->setPosition(mid - 90, 240);
  board.addChild(coin);
  auto gold = text(director_.resources(), std::to_string(profile.gold), 40, TEXT, "host_gold");
  // Anchored at its left edge, 50 points right of the coin's centre, so a longer amount grows away
  // from the coin.
  gold->setAnchor({0, 0.5});
  gold->setPosition(mid - 40, 240);
  board.addChild(gold);

  auto pets = text(director_.resources(),
                   "Pets met: " + std::to_string(profile.petsMet) + " / " + std::to_string(profile.petsTotal), 32, TEXT,
                   "host_pets");
  pets->setPosition(mid, 150);
  board.addChild(pets);
}

void DesktopHostPanels::showPetBook(const std::string& petListJson, std::function<void()> closed) {
  Node& board = openScreen("host_petbook", "host_petbook_bg.png", std::move(closed));
  const Size b = board.contentSize();

  struct Entry {
    long long id = 0;
    std::string name, picture;
    bool met = false;
  };
  std::vector<Entry> pets;
  // Text that is not a JSON array leaves the list empty, and the book opens with "0 / 0".
  const json list = json::parse(petListJson, nullptr, false);
  if (list.is_array()) {
    for (const auto& pet : list) {
      if (!pet.is_object()) continue;
      // A field that is missing or of the wrong type keeps its default: id 0, no name, no picture,
      // not met. The pet still gets a cell and counts in the total.
      Entry e;
      if (pet.contains("petId") && pet["petId"].is_number_integer()) e.id = pet["petId"].get<long long>();
      if (pet.contains("petName") && pet["petName"].is_string()) e.name = pet["petName"].get<std::string>();
      if (pet.contains("petDesc") && pet["petDesc"].is_string()) e.picture = pet["petDesc"].get<std::string>();
      e.met = pet.contains("petState") && pet["petState"] == json(2);
      pets.push_back(std::move(e));
    }
  }
  // Pets with the same id keep the order they had in the list.
  std::stable_sort(pets.begin(), pets.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });

  // A grid of cells over the board's white page (from 120 to 1040 points below its top).
  const double cellW = 150 * BOOK_CELL_SCALE, cellH = 190 * BOOK_CELL_SCALE;
  const double gapX = 8, gapY = 20;
  // The cell is taken as 150 by 190 points, so 120 by 152 when scaled, and five with four gaps
  // make 632.
  const double gridW = BOOK_COLUMNS * cellW + (BOOK_COLUMNS - 1) * gapX;
  // Both `left` and `top` are centres of the first cell. On a board 720 wide, left is 44 + 60 =
  // 104 and the third column falls on the middle, 360.
  const double left = (b.width - gridW) / 2 + cellW / 2;
  const double top = b.height - 150 - cellH / 2;
  int met = 0;
  for (size_t i = 0; i < pets.size(); ++i) {
    const Entry& e = pets[i];
    if (e.met) ++met;
    auto cell = Sprite::create(director_.resources(), "host_petbook_cell.png");
    cell->setName("host_pet_" + std::to_string(e.id));
    cell->setScale(BOOK_CELL_SCALE);
    // Cells fill row by row: index 7 goes to the third column of the second row, 172 points below
    // the first. Five rows end 990 points below the board's top, so 25 pets fit on the page.
    cell->setPosition(left + (i % BOOK_COLUMNS) * (cellW + gapX), top - (i / BOOK_COLUMNS) * (cellH + gapY));
    board.addChild(cell);
    if (!e.picture.empty()) {
      auto pet = Sprite::create(director_.resources());
      const std::string shadow = shadowName(e.picture);
      if (e.met) {
        pet->setTexture(e.picture);
      } else if (pictureExists(director_.resources(), shadow)) {
        pet->setTexture(shadow);
      } else {
        pet->setTexture(e.picture);
        pet->setColor(SILHOUETTE);
      }
      pet->setScale(0.75);
      // Places inside a cell are in its unscaled points: 75 is half of 150. The pet's 0.75 comes
      // on top of the cell's 0.8, so it shows at 0.6 of its picture's size.
      pet->setPosition(75, 118);
      cell->addChild(pet);
    }
    auto name = text(director_.resources(), e.met ? e.name : "?", 20, TEXT);
    name->setPosition(75, 26);
    cell->addChild(name);
  }
  auto count = text(director_.resources(), std::to_string(met) + " / " + std::to_string(pets.size()), 40, TEXT,
                    "host_petbook_count");
  count->setPosition(b.width / 2, 60);
  board.addChild(count);
}

// These screens have no content beyond their board picture and the close button.
void DesktopHostPanels::showPanel(Panel panel, std::function<void()> closed) {
  const PanelLook look = lookOf(panel);
  openScreen(look.name, look.board, std::move(closed));
}

void DesktopHostPanels::showToast(const std::string& message) {
  // A newer toast takes the place of the one still showing.
  if (Node* old = layer_->child(TOAST)) old->removeFromParent();
  auto toast = Sprite::create(director_.resources(), "host_toast_bg.png");
  toast->setName(TOAST);
  toast->setPosition(director_.visibleSize().width / 2, 220);
  auto label = text(director_.resources(), message, TOAST_FONT, WHITE, "host_toast_text");
  // A long message is set smaller, down to a size still easy to read; past that the pill
  // grows sideways to hold it (the text keeps its own width).
  const double room = toast->contentSize().width - 2 * TOAST_PADDING;
  for (double size = TOAST_FONT; label->contentSize().width > room && size > TOAST_MIN_FONT;) {
    // The max keeps the last step from going below the minimum if the font sizes are changed to an
    // uneven distance.
    size = std::max(TOAST_MIN_FONT, size - 2);
    label->setFontSize(size);
  }
  if (label->contentSize().width > room) {
    // The label is a child of the pill and would stretch with it, so it gets the inverse scale.
    // With a pill of 400 and a text of 452, widen is 500 / 400 = 1.25 and the label's 0.8 cancels
    // it.
    const double widen = (label->contentSize().width + 2 * TOAST_PADDING) / toast->contentSize().width;
    toast->setScaleX(widen);
    label->setScaleX(1 / widen);
  }
  label->setPosition(toast->contentSize().width / 2, toast->contentSize().height / 2);
  toast->addChild(label);
  // The timer runs on the toast itself, so a toast replaced early takes its timer along and cannot
  // remove the newer one.
  toast->runAction(Sequence::create({DelayTime::create(TOAST_SECONDS), RemoveSelf::create()}));
  layer_->addChild(toast, 1000);
}

std::vector<std::string> DesktopHostPanels::openScreens() const {
  std::vector<std::string> out;
  // Toasts share the layer with the screens and are left out by name.
  for (const auto& child : layer_->children())
    if (child->name() != TOAST) out.push_back(child->name());
  return out;
}

}  // namespace mirelux
