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
  std::function<void()> onOutsideTap;
  std::weak_ptr<Node> dialog;

  void touchEnded(const Touch& t) override {
    Panel::touchEnded(t);
    if (!onOutsideTap || outsideDialog(t.start) == false || outsideDialog(t.location) == false) return;
    auto keep = onOutsideTap;
    keep();
  }

 private:
  bool outsideDialog(Vec2 world) const {
    auto d = dialog.lock();
    if (!d) return true;
    Vec2 p = d->convertToNodeSpace(world);
    Size s = d->contentSize();
    return p.x < 0 || p.y < 0 || p.x > s.width || p.y > s.height;
  }
};
}  // namespace

void DialogStack::setContentSize(Size s) {
  Node::setContentSize(s);
  for (auto& e : entries_) e.dimmer->setContentSize(s);
}

std::shared_ptr<Panel> DialogStack::makeDimmer(const Options& options, Node* dialog) {
  auto dimmer = std::make_shared<Dimmer>();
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
  dimmer->dialog = (options.panel ? options.panel : dialog)->weak_from_this();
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
  auto dimmer = makeDimmer(options, dialog.get());
  int z = int(entries_.size()) * 2;
  addChild(dimmer, z);
  addChild(dialog, z + 1);
  entries_.push_back({dimmer, dialog, std::move(options)});
}

void DialogStack::close(size_t index) {
  Entry e = entries_[index];
  entries_.erase(entries_.begin() + long(index));
  e.dialog->removeFromParent();
  e.dimmer->removeFromParent();
  if (e.options.onClosed) guarded("a dialog's close handler", e.options.onClosed);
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

void DialogStack::clear() {
  while (pop()) {}
}

void DialogStack::replaceTop(const Node::Ptr& dialog, Options options) {
  if (entries_.empty()) {
    push(dialog, std::move(options));
    return;
  }
  Entry& e = entries_.back();
  auto oldDialog = e.dialog;
  auto oldClosed = std::move(e.options.onClosed);
  int z = oldDialog->localZOrder();
  oldDialog->removeFromParent();
  auto fresh = makeDimmer(options, dialog.get());
  int dz = e.dimmer->localZOrder();
  e.dimmer->removeFromParent();
  addChild(fresh, dz);
  addChild(dialog, z);
  e = {fresh, dialog, std::move(options)};
  if (oldClosed) guarded("a dialog's close handler", oldClosed);
}

Node* DialogStack::top() const { return entries_.empty() ? nullptr : entries_.back().dialog.get(); }

}  // namespace mirelux
