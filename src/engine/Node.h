#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/PlatformError.h"
#include "engine/Touch.h"

namespace mirelux {

class Action;
class Canvas;
class ErrorReporter;
using ActionPtr = std::shared_ptr<Action>;

// A node of the scene graph: a named box with position, anchor, size, scale per axis,
// clockwise rotation, opacity (0–255, passed on to the children), visibility, z-order
// and children. Positions are in the parent's points, measured from the parent's lower
// left corner; the anchor is the point of the node's own box (0–1 of its size) that
// sits at the position.
class Node : public std::enable_shared_from_this<Node> {
 public:
  using Ptr = std::shared_ptr<Node>;
  static std::shared_ptr<Node> create() { return std::make_shared<Node>(); }
  Node();
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // A short name of the node's kind for messages ("Sprite", "Button", …).
  static constexpr const char* KIND = "Node";
  virtual const char* kind() const { return KIND; }

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  int tag() const { return tag_; }
  void setTag(int t) { tag_ = t; }

  Vec2 position() const { return position_; }
  void setPosition(Vec2 p) { moveTo(p); }
  void setPosition(double x, double y) { moveTo({x, y}); }
  void setPositionX(double x) { moveTo({x, position_.y}); }
  void setPositionY(double y) { moveTo({position_.x, y}); }
  Vec2 anchor() const { return anchor_; }
  void setAnchor(Vec2 a) { changeTo(anchor_, a); }
  Size contentSize() const { return size_; }
  virtual void setContentSize(Size s) { changeTo(size_, s); }
  double scaleX() const { return scaleX_; }
  double scaleY() const { return scaleY_; }
  void setScale(double s) { setScale(s, s); }
  void setScale(double sx, double sy) { scaleTo(sx, sy); }
  void setScaleX(double s) { scaleTo(s, scaleY_); }
  void setScaleY(double s) { scaleTo(scaleX_, s); }
  double rotation() const { return rotation_; }  // degrees, clockwise
  void setRotation(double degrees) { turnTo(degrees); }
  double opacity() const { return opacity_; }  // 0–255
  void setOpacity(double o) { fadeTo(std::clamp(o, 0.0, 255.0)); }
  bool isVisible() const { return visible_; }
  void setVisible(bool v) { changeTo(visible_, v); }
  // Visible itself and through all its ancestors.
  bool isVisibleOnStage() const;
  Color color() const { return color_; }
  void setColor(Color c) { changeTo(color_, c); }
  int localZOrder() const { return z_; }
  void setLocalZOrder(int z);

  // Tree.
  void addChild(Ptr child, int z = 0);
  void addChild(Ptr child, int z, const std::string& name);
  void removeChild(Node* child);
  void removeFromParent();
  const std::vector<Ptr>& children() const { return children_; }
  // Children in drawing order (z-order, then order of adding).
  const std::vector<Ptr>& sortedChildren();
  Node* parent() const { return parent_; }
  // The direct child of that name, or nullptr.
  Node* child(const std::string& name) const;
  // The first node of that name in this subtree (depth first, this node included), or nullptr.
  Node* find(const std::string& name);
  template <class T>
  T* findAs(const std::string& name) {
    return dynamic_cast<T*>(find(name));
  }
  // As findAs, but a missing node or one of another kind is a PlatformError naming the
  // layout file(s) and the node.
  template <class T>
  T& require(const std::string& name) {
    Node* n = find(name);
    if (!n) throw PlatformError(prefix() + "no node named \"" + name + "\"");
    T* t = dynamic_cast<T*>(n);
    if (!t) throw PlatformError(prefix() + "node \"" + name + "\" is a " + n->kind() + ", not a " + T::KIND);
    return *t;
  }
  // The layout file this node is the root of ("MainIsland.csb"), or empty.
  const std::string& layoutFile() const { return layoutFile_; }
  void setLayoutFile(std::string f) { layoutFile_ = std::move(f); }
  // The layout files of this subtree and its nearest layout ancestor, for messages
  // ("MainIsland.csb, LeadLayer.csb"); empty when none.
  std::string describeLayouts() const;
  // "MainIsland.csb: " (or "" outside any layout), to start a message with.
  std::string prefix() const;
  // "MainIsland.csb: sprite "sp_water"", naming this node for a message.
  std::string context(const char* what) const;

  // Actions (advanced every frame while the node is on the stage).
  ActionPtr runAction(ActionPtr action);
  void stopAllActions();
  void stopAction(const ActionPtr& action);
  size_t numberOfRunningActions() const;
  // Advances this node's actions by dt seconds (the frame loop calls this).
  void updateActions(double dt);

  // Input.
  int addTouchWatcher(TouchWatcher w);
  const std::vector<std::pair<int, TouchWatcher>>& touchWatchers() const { return watchers_; }
  // The handler of the system back key while this node is on the stage (one per node;
  // an empty function removes it). Every handler on the stage hears the key, the topmost
  // first, unless one above takes it: a handler set with `takesKey` is the last to hear
  // it (a modal screen over everything, whose back key must not reach what lies beneath).
  void setBackKeyHandler(std::function<void()> h, bool takesKey = false) {
    backKey_ = std::move(h);
    backKeyTaken_ = takesKey && backKey_;
  }
  const std::function<void()>& backKeyHandler() const { return backKey_; }
  bool takesBackKey() const { return backKeyTaken_; }

  // Stage. onEnter runs when the node comes onto the running stage (added to a running
  // parent, or its scene is shown), onExit when it leaves it; overriding them needs no
  // call to the base. enterStage/exitStage are the engine's own walk over the subtree.
  bool isRunning() const { return running_; }
  virtual void onEnter() {}
  virtual void onExit() {}
  // Puts the node and its children on a stage whose callbacks report to `errors` (the
  // director's); children added later while it is there report there too.
  void enterStage(const ErrorReporter& errors);
  void exitStage();
  // Where this node's callbacks report: its stage's reporter, standard error off stage.
  const ErrorReporter& errors() const;

  // Maps.
  Affine nodeToParentTransform() const;
  Affine nodeToWorldTransform() const;
  // The node's box in its parent's points (the axis-aligned box of its turned, scaled size).
  Rect boundingBox() const { return nodeToParentTransform().bounds({0, 0, size_.width, size_.height}); }
  Vec2 convertToNodeSpace(Vec2 world) const { return nodeToWorldTransform().inverse().apply(world); }
  Vec2 convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }
  // The centre of the node's box in world points.
  Vec2 worldCentre() const { return convertToWorldSpace({size_.width / 2, size_.height / 2}); }
  // The node's box in its parent's points (axis-aligned bounds).

  // Change tracking, so that a still screen is not drawn again. Anything that changes
  // what the node shows (a property set, a picture loaded, a child added or removed)
  // marks the tree it belongs to; the frame loop asks the root and draws only then.
  void markChanged();
  // A move is cheaper: it marks the tree changed only once the node has moved at least
  // one device pixel from where it was last drawn (a turn or a change of scale too, for
  // a node without children, by how far the corners of its box went), and a change of
  // opacity once it is a whole step of 255 from the drawn one. A smaller change leaves
  // the tree "settling" instead, and the frame loop draws it once the motion stops, so
  // the picture always ends as the node is.
  // Whether something in this tree changed since the last `clearChanged` (asked of a root).
  bool hasChanged() const { return changed_; }
  // Whether a node of this tree moved by less than a pixel since it was drawn (asked of a root).
  bool isSettling() const { return settling_; }
  void clearChanged() { changed_ = settling_ = false; }
  // The device pixels one point of this root covers (the director sets it before a draw).
  void setPixelsPerPoint(double p) { pixelsPerPoint_ = p; }
  // How far, in device pixels, the node is from where it was last drawn (a large value
  // when it was never drawn).
  double pixelsFromDrawn() const;
  // How many steps of 255 its opacity is from the drawn one (a large value when it was
  // never drawn).
  double opacityFromDrawn() const;

  // Drawing: visit draws this node and its children; draw only the node itself.
  virtual void visit(Canvas& canvas, const Affine& parentWorld, double parentOpacity);
  virtual void draw(Canvas& canvas, const Affine& world, double opacity) {}

 protected:
  // The engine's own step as the node's pictures start to count as in use and as they
  // stop: they count while the node is on the stage (from before onEnter to after
  // onExit) or while a PictureHold holds a tree it belongs to. A node that shows
  // pictures counts them then.
  virtual void picturesCounted(bool counted) {}
  // Sets a field that affects the picture, marking the tree when the value changes.
  template <class T, class U>
  void changeTo(T& field, const U& value) {
    if (field == value) return;
    field = value;
    markChanged();
  }
  Size size_;
  Vec2 anchor_;

 private:
  void collectLayouts(std::vector<std::string>& out) const;
  void moveTo(Vec2 p);
  void turnTo(double degrees);
  void scaleTo(double sx, double sy);
  void fadeTo(double opacity);
  void markMoved();
  Node& root();
  friend class PictureHold;
  // Adds `n` (negative to take away) to the holds over this subtree.
  void addPictureHolds(int n);
  void countPictures();

  std::string name_;
  std::string layoutFile_;
  const ErrorReporter* errors_ = nullptr;
  int tag_ = 0;
  Vec2 position_;
  double scaleX_ = 1, scaleY_ = 1, rotation_ = 0, opacity_ = 255;
  bool visible_ = true;
  Color color_ = Color::white();
  int z_ = 0;
  unsigned arrival_ = 0;
  unsigned nextArrival_ = 0;
  bool sortDirty_ = false;
  bool changed_ = true;
  bool settling_ = false;
  bool drawn_ = false;
  Vec2 drawnPosition_;
  double drawnRotation_ = 0;
  double drawnScaleX_ = 1, drawnScaleY_ = 1, drawnOpacity_ = 255;
  double drawnParentScale_ = 1;  // points of the stage per point of the parent, when drawn
  double pixelsPerPoint_ = 1;    // of a root
  bool running_ = false;
  int pictureHolds_ = 0;  // the holds over this node, its own and its ancestors'
  bool picturesCounted_ = false;
  bool updatingActions_ = false;
  Node* parent_ = nullptr;
  std::vector<Ptr> children_;
  std::vector<Ptr> sorted_;
  std::vector<ActionPtr> actions_;
  std::vector<std::pair<int, TouchWatcher>> watchers_;
  int nextWatcher_ = 0;
  std::function<void()> backKey_;
  bool backKeyTaken_ = false;
};

}  // namespace mirelux
