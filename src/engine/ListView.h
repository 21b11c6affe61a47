#pragma once
#include <memory>
#include <vector>

#include "engine/Widget.h"

namespace mirelux {

// A vertical list: items stacked from the top, centred across, scrolled by dragging.
// Only the part inside the list's box is drawn or touchable. Disabling the list disables
// the buttons in its items too. A drag that starts on a button inside the list turns
// into a scroll once the finger has moved DRAG_THRESHOLD points up or down (the button
// then gets Canceled).
class ListView : public Widget {
 public:
  static constexpr const char* KIND = "List";
  const char* kind() const override { return KIND; }
  static std::shared_ptr<ListView> create() { return std::make_shared<ListView>(); }
  static constexpr double DRAG_THRESHOLD = 10;
  ListView();

  // Appends at the end.
  void pushBackCustomItem(std::shared_ptr<Widget> item);
  void removeAllItems();
  const std::vector<std::shared_ptr<Widget>>& items() const { return items_; }
  size_t itemCount() const { return items_.size(); }
  void setItemsMargin(double m);
  double itemsMargin() const { return margin_; }

  // How far the content is scrolled up from the top (0 = first item at the top).
  double scrollOffset() const { return offset_; }
  void setScrollOffset(double o);
  double maxScrollOffset() const;
  // The height of all items with their margins.
  double contentHeight() const;

  void setContentSize(Size s) override;
  bool blocksWatchers() const override { return true; }
  void touchBegan(const Touch& t) override;
  void touchMoved(const Touch& t) override;
  void touchEnded(const Touch& t) override;
  void touchCancelled(const Touch& t) override;
  // Takes over a touch that a widget inside began (the dispatcher calls this).
  void beginDrag(const Touch& t);

  void visit(Canvas& canvas, const Affine& parentWorld, double parentOpacity) override;

 private:
  void relayout();
  std::shared_ptr<Node> inner_;
  std::vector<std::shared_ptr<Widget>> items_;
  double margin_ = 0;
  double offset_ = 0;
  double dragLastY_ = 0;
  bool dragging_ = false;
};

}  // namespace mirelux
