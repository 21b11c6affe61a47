/*
 * Puts a two-way choice between saved states on the director's overlay and carries out the tapped
 * one. The panel is built from a single reading of the clock and of both copies, so its lines
 * don't change while it is open. A tap first asks the online state to make the choice; only
 * success removes the panel and then runs the caller's callback.
 */
#include "app/layer/StateChoicePanel.h"

#include "app/kit/ScreenContext.h"
#include "base/Clock.h"
#include "base/Console.h"
#include "engine/Director.h"
#include "engine/Panel.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"
#include "engine/Text.h"

namespace mirelux {

namespace {

constexpr Color DIM{0, 0, 0, 140};
constexpr Color TEXT{74, 52, 40, 255};
constexpr Color SOFT_TEXT{138, 106, 84, 255};
constexpr Color ACCENT{255, 138, 91, 255};
constexpr Color ROW{255, 244, 226, 255};
constexpr double ROW_WIDTH = 560;
constexpr double ROW_HEIGHT = 120;

std::shared_ptr<Text> label(const Resources& resources, const std::string& s, double size, Color c, double x,
                            double y) {
  auto t = Text::create(resources, s, size);
  t->setTextColor(c);
  t->setAnchor({0.5, 0.5});
  t->setPosition(x, y);
  return t;
}

}  // namespace

std::string StateChoicePanel::hereLine(const OnlineState::Copy& copy, std::int64_t now) {
  return "this device: " + OnlineState::describe(copy, now);
}

std::string StateChoicePanel::onlineLine(const OnlineState::Copy& copy, std::int64_t now) {
  return "saved online: " + OnlineState::describe(copy, now);
}

std::shared_ptr<Node> StateChoicePanel::show(const ScreenContext& context, OnlineState& online,
                                             std::function<void()> chosen) {
  // Both copies are dereferenced below, so the phase alone is not enough. The caller gets null and
  // the overlay is left untouched.
  if (online.phase() != OnlineState::Phase::Differ || !online.here() || !online.online()) return nullptr;
  Director& director = context.director;
  Resources& res = context.resources();
  const Size view = director.visibleSize();
  const std::int64_t now = context.clock.now();
  auto screen = Panel::create(res);
  screen->setName(NAME);
  screen->setContentSize(view);
  screen->setBackgroundColor(DIM);
  screen->setTouchEnabled(true);  // taps outside the two lines reach nothing below

  auto board = Sprite::create(res, BOARD);
  board->setName(std::string(NAME) + "_board");
  board->setPosition(view.width / 2, view.height / 2);
  screen->addChild(board);
  const Size b = board->contentSize();
  // The title ("Which island do you keep?") is in the board's picture.
  board->addChild(
      label(res, "The other one is kept aside on this device.", 24, SOFT_TEXT, b.width / 2, b.height - 160));

  // A tie counts as this device being newer: with 7 changes on each side, only the upper row gets
  // the mark.
  const bool hereNewer = online.here()->changes >= online.online()->changes;
  // A raw pointer, because the rows' listeners live inside the panel and a shared one would make
  // it keep itself alive.
  Node* self = screen.get();
  auto row = [&](const char* name, const std::string& line, bool newer, double y, OnlineState::Choice choice) {
    auto r = Panel::create(res);
    r->setName(name);
    r->setContentSize({ROW_WIDTH, ROW_HEIGHT});
    r->setAnchor({0.5, 0.5});
    r->setPosition(b.width / 2, y);
    r->setBackgroundColor(ROW);
    r->setTouchEnabled(true);
    // The marked row moves its line up to make room: in a height of 120 the line sits at 74 and
    // the mark at 34, while an unmarked line stays at 60.
    r->addChild(label(res, line, 24, TEXT, ROW_WIDTH / 2, ROW_HEIGHT / 2 + (newer ? 14 : 0)));
    if (newer) r->addChild(label(res, "newer", 22, ACCENT, ROW_WIDTH / 2, ROW_HEIGHT / 2 - 26));
    // The online state and the context are held by reference, so both must outlive the panel; the
    // callback is copied.
    r->addClickEventListener([self, &online, &context, choice, chosen](Widget&) {
      context.playButtonSound();
      auto aside = online.choose(choice);
      if (!aside) {
        context.console.line("The choice could not be made; both states stay as they are.");
        return;
      }
      // Removal may drop the last other reference to the panel, and with it this listener and its
      // captures, so the panel is held until the callback has returned.
      auto keep = self->shared_from_this();
      self->removeFromParent();
      if (chosen) chosen();
    });
    board->addChild(r);
  };
  row(HERE_NAME, hereLine(*online.here(), now), hereNewer, b.height / 2 + 40, OnlineState::Choice::ThisDevice);
  row(ONLINE_NAME, onlineLine(*online.online(), now), !hereNewer, b.height / 2 - 110, OnlineState::Choice::Online);
  director.overlay().addChild(screen, 60);
  return screen;
}

}  // namespace mirelux
