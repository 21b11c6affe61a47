/*
 * Keeps a list of open dialogs, sorted by layer, in step with the child nodes that show them. A
 * modal dialog gets a Dimmer, a panel whose hit test decides which touches it swallows and whose
 * tap handler can close the dialog. Adding, closing and swapping change both the list and the node
 * tree, and restack turns list order into z-orders after an entry is added or swapped. Close
 * handlers run last, when the stack is already in its new state, so they may open or close dialogs
 * themselves.
 */
#include "engine/DialogStack.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/ErrorHandler.h"
#include "engine/Panel.h"

namespace mirelux {

namespace {
// The screen-wide panel under a dialog: it takes the touches that miss the dialog and,
// when the dialog asks for it, closes the dialog on a tap outside its box.
class Dimmer : public Panel {
 public:
  using Panel::Panel;
  std::function<void()> onOutsideTap;
  std::weak_ptr<Node> dialog;
  std::vector<std::weak_ptr<Node>> live;

  // Returning false over a live node opens a hole there, so the touch goes on to what lies
  // beneath. A node that is gone or not visible on the stage opens none.
  bool hitTest(Vec2 world) const override {
    if (!Panel::hitTest(world)) return false;
    return std::none_of(live.begin(), live.end(), [world](const std::weak_ptr<Node>& weak) {
      auto n = weak.lock();
      if (!n || !n->isVisibleOnStage()) return false;
      if (auto w = std::dynamic_pointer_cast<Widget>(n)) return w->hitTestPadded(world);
      return inBox(*n, world);
    });
  }

  // Both ends of the touch must lie outside, so a drag that starts in the dialog and ends on the
  // dimmer does not close it.
  void touchEnded(const Touch& t) override {
    Panel::touchEnded(t);
    if (!onOutsideTap || outsideDialog(t.start) == false || outsideDialog(t.location) == false) return;
    // The handler may remove this dimmer and with it onOutsideTap; the copy keeps the running
    // function alive.
    auto keep = onOutsideTap;
    keep();
  }

 private:
  static bool inBox(const Node& n, Vec2 world) {
    Vec2 p = n.convertToNodeSpace(world);
    Size s = n.contentSize();
    return p.x >= 0 && p.y >= 0 && p.x <= s.width && p.y <= s.height;
  }
  // When the dialog is gone, every point counts as outside.
  bool outsideDialog(Vec2 world) const {
    auto d = dialog.lock();
    return !d || !inBox(*d, world);
  }
};
}  // namespace

// Open dimmers follow the new size, so they go on covering the whole screen; the dialogs are left
// as they are.
void DialogStack::setContentSize(Size s) {
  Node::setContentSize(s);
  for (auto& e : entries_)
    if (e.dimmer) e.dimmer->setContentSize(s);
}

std::shared_ptr<Panel> DialogStack::makeDimmer(const Options& options, Node* dialog) {
  if (!options.modal) {
    if (options.closeOnOutsideTap)
      throw PlatformError("DialogStack: the dialog \"" + dialog->name() +
                          "\" lets touches through and so cannot close on a tap outside");
    return nullptr;
  }
  auto dimmer = std::make_shared<Dimmer>(resources_);
  dimmer->setName("dialog_dimmer");
  Size s = contentSize();
  // The screen sizes the stack to itself; one that has not yet dims the design canvas.
  if (s.width <= 0 || s.height <= 0) s = DESIGN_SIZE;
  dimmer->setContentSize(s);
  dimmer->setTouchEnabled(true);
  if (options.backdrop)
    dimmer->addChild(options.backdrop);
  else if (options.dimmerPicture.empty())
    dimmer->setBackgroundColor(DIM);
  else
    dimmer->setBackgroundImage(options.dimmerPicture);
  // The panel, when given, only sets the box that counts as inside; a tap outside it still removes
  // the whole dialog.
  dimmer->dialog = (options.panel ? options.panel : dialog)->weak_from_this();
  for (Node* n : options.liveBeneath)
    if (n) dimmer->live.push_back(n->weak_from_this());
  if (options.closeOnOutsideTap) {
    std::weak_ptr<Node> weakDialog = dialog->weak_from_this();
    dimmer->onOutsideTap = [this, weakDialog] {
      if (auto d = weakDialog.lock()) remove(d.get());
    };
  }
  return dimmer;
}

void DialogStack::push(const Node::Ptr& dialog, Options options) {
  if (!dialog) throw PlatformError("DialogStack: no dialog given");
  // Made first because it throws on options that contradict each other; the stack is then still
  // unchanged.
  auto dimmer = makeDimmer(options, dialog.get());
  if (dimmer) addChild(dimmer);
  addChild(dialog);
  // After the last entry of its layer.
  auto at = std::find_if(entries_.begin(), entries_.end(),
                         [layer = options.layer](const Entry& e) { return e.options.layer > layer; });
  // Inserted before the first entry of a higher layer: with layers 0, 0, 1 open, a new dialog of
  // layer 0 goes to index 2, under the last one.
  entries_.insert(at, {dimmer, dialog, std::move(options)});
  restack();
}

// Each entry takes two z values, so a dimmer lies above every earlier dialog and just below its
// own. The third entry gets 4 for the dimmer and 5 for the dialog.
void DialogStack::restack() {
  int z = 0;
  for (auto& e : entries_) {
    if (e.dimmer) e.dimmer->setLocalZOrder(z);
    e.dialog->setLocalZOrder(z + 1);
    z += 2;
  }
}

void DialogStack::close(size_t index) {
  // The copy keeps the dialog, its dimmer and its options alive after the entry is erased, until
  // the close handler has run.
  Entry e = entries_[index];
  entries_.erase(entries_.begin() + long(index));
  e.dialog->removeFromParent();
  if (e.dimmer) e.dimmer->removeFromParent();
  if (e.options.onClosed) errors().guarded("a dialog's close handler", e.options.onClosed);
}

bool DialogStack::pop() {
  if (entries_.empty()) return false;
  close(entries_.size() - 1);
  return true;
}

bool DialogStack::remove(Node* dialog) {
  for (size_t i = entries_.size(); i-- > 0;)
    if (entries_[i].dialog.get() == dialog) {
      close(i);
      return true;
    }
  return false;
}

// Runs until nothing is open, so a dialog that a close handler pushes meanwhile is closed as well.
void DialogStack::clear() {
  while (pop()) {}
}

void DialogStack::replaceTop(const Node::Ptr& dialog, Options options) {
  if (entries_.empty()) {
    push(dialog, std::move(options));
    return;
  }
  // Made before the old dialog is touched, so an exception leaves that one open.
  auto fresh = makeDimmer(options, dialog.get());
  // The new one takes the old one's place in the stack, whatever layer it names.
  options.layer = entries_.back().options.layer;
  Entry& e = entries_.back();
  // Taken out before the entry is overwritten below; it runs at the end, when the new dialog is
  // already in place.
  auto oldClosed = std::move(e.options.onClosed);
  e.dialog->removeFromParent();
  if (e.dimmer) e.dimmer->removeFromParent();
  if (fresh) addChild(fresh);
  addChild(dialog);
  e = {fresh, dialog, std::move(options)};
  restack();
  if (oldClosed) errors().guarded("a dialog's close handler", oldClosed);
}

Node* DialogStack::top() const { return entries_.empty() ? nullptr : entries_.back().dialog.get(); }

}  // namespace mirelux
