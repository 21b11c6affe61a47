#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace mirelux {

class Panel;
class Resources;

// The dialogs open over one screen, newest on top. A modal dialog (the usual kind)
// stands over a dimmer that covers the whole screen and takes every touch that misses
// the dialog, so nothing beneath it (older dialogs, the screen's buttons, its swipe
// watchers) hears a touch while it is open, except the nodes the dialog names as live
// beneath it (a screen's tabs), which the dimmer lets touches through to. A dialog that
// is not modal has no dimmer: touches that miss it reach whatever lies beneath (a small
// panel over a screen that stays in play). Dialogs of a higher layer stay above those
// of a lower one, whenever they were opened. A tap on the dimmer outside the dialog
// closes it where the dialog asks for that; the back key (Escape on a desktop) closes
// the top one through `handleBack`, which the screen's back handler asks first.
//
// The screen adds the stack as a child above its layout (z `Z`) and sizes it to itself.
class DialogStack : public Node {
 public:
  static constexpr const char* KIND = "DialogStack";
  const char* kind() const override { return KIND; }
  static constexpr int Z = 1000;
  // Black at 45 %, the dim backdrop of the look.
  static constexpr Color DIM{0, 0, 0, 115};

  struct Options {
    bool closeOnOutsideTap = false;
    // The node whose box is "inside" for that tap (a dialog layer's visible panel);
    // the dialog itself when not given.
    Node* panel = nullptr;
    // The dimmer's picture, stretched over the screen (empty: the DIM colour).
    std::string dimmerPicture;
    // Or a node of the screen's own drawn on the dimmer in its place (a backdrop sprite).
    Node::Ptr backdrop;
    // Called once the dialog has left the stack, however it left.
    std::function<void()> onClosed;
    // False: no dimmer at all, and touches that miss the dialog go on beneath it. Such a
    // dialog cannot close on a tap outside (PlatformError when asked to).
    bool modal = true;
    // Nodes beneath the dimmer that keep taking touches through it, each in its own box
    // (padded as the node pads it); a node that has gone is skipped.
    std::vector<Node*> liveBeneath;
    // Entries of a higher layer lie above those of a lower one; within a layer the newest
    // is on top. `top`, `pop` and the back key take the topmost.
    int layer = 0;
  };

  // A dimmer's picture is found through `resources`, which outlives the stack.
  static std::shared_ptr<DialogStack> create(Resources& resources) { return std::make_shared<DialogStack>(resources); }
  explicit DialogStack(Resources& resources) : resources_(resources) {}

  // Puts `dialog` on top, over a new dimmer. The dialog keeps its own position.
  void push(const Node::Ptr& dialog, Options options);
  void push(const Node::Ptr& dialog) { push(dialog, Options{}); }
  // Closes the top dialog; false when none is open.
  bool pop();
  // Closes this dialog (and its dimmer) wherever it is; false when it is not here.
  bool remove(Node* dialog);
  void clear();
  // Swaps the top dialog for another over the same dimmer (a notice after a dialog);
  // the old one's onClosed runs, the new one's options apply from now on.
  void replaceTop(const Node::Ptr& dialog, Options options);

  Node* top() const;
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  // The back key: closes the top dialog; false (nothing done) when none is open.
  bool handleBack() { return pop(); }

  void setContentSize(Size s) override;

 private:
  struct Entry {
    std::shared_ptr<Panel> dimmer;  // none for a dialog that is not modal
    Node::Ptr dialog;
    Options options;
  };
  std::shared_ptr<Panel> makeDimmer(const Options& options, Node* dialog);
  void close(size_t index);
  // Keeps the entries in layer order and their nodes' z-orders with it.
  void restack();

  Resources& resources_;
  std::vector<Entry> entries_;
};

}  // namespace mirelux
