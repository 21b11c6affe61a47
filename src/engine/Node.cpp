/*
 * Keeps a tree of nodes and works out when it must be drawn again. Moves, turns, scalings and
 * fades are measured against the state visit() last recorded, and flag the root as changed or
 * settling. Adding a child to a running parent brings its subtree onto the stage, and removing it
 * takes the subtree off, with onEnter and onExit run through the error reporter's guard. Actions
 * stopped during updateActions are marked and swept at its end. visit() draws depth first, passing
 * transform and opacity down.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Action.h"
#include "engine/Canvas.h"
#include "engine/ErrorHandler.h"

namespace mirelux {

Node::Node() = default;

Node::~Node() {
  // A child may be held elsewhere and outlive its parent, so its raw back pointer must not dangle.
  for (auto& c : children_) c->parent_ = nullptr;
}

bool Node::isVisibleOnStage() const {
  for (const Node* n = this; n; n = n->parent_)
    if (!n->visible_) return false;
  return true;
}

void Node::setLocalZOrder(int z) {
  if (z_ == z) return;
  z_ = z;
  if (parent_) parent_->sortDirty_ = true;
  markChanged();
}

Node& Node::root() {
  Node* n = this;
  while (n->parent_) n = n->parent_;
  return *n;
}

// The flags are kept on the root, where the frame loop asks, so a mark walks up the parents.
void Node::markChanged() { root().changed_ = true; }

double Node::pixelsFromDrawn() const {
  // Infinity passes the one-pixel threshold, so a node not yet drawn marks the tree changed on its
  // first move.
  if (!drawn_) return std::numeric_limits<double>::infinity();
  const Node* r = this;
  while (r->parent_) r = r->parent_;
  double points = std::hypot(position_.x - drawnPosition_.x, position_.y - drawnPosition_.y);
  if (rotation_ != drawnRotation_ || scaleX_ != drawnScaleX_ || scaleY_ != drawnScaleY_) {
    // What a node holds may reach anywhere: only a box of its own is measured.
    if (!children_.empty()) return std::numeric_limits<double>::infinity();
    // The corner furthest from the anchor travels furthest: along a chord of its circle
    // for a turn, straight out or in for a change of scale.
    const double outX = std::max(anchor_.x, 1 - anchor_.x) * size_.width;
    const double outY = std::max(anchor_.y, 1 - anchor_.y) * size_.height;
    const double reach = std::hypot(outX * std::abs(scaleX_), outY * std::abs(scaleY_));
    const double turn = std::abs(rotation_ - drawnRotation_) * 3.14159265358979323846 / 180.0;
    // The chord is twice the reach times the sine of half the angle: reach 10 turned by 90 degrees
    // gives about 14.1. The angle stops at 180 degrees because the sine falls beyond it, and a
    // full turn would measure as no movement.
    points += 2 * reach * std::sin(std::min(turn, 3.14159265358979323846) / 2);
    points += std::hypot(outX * (scaleX_ - drawnScaleX_), outY * (scaleY_ - drawnScaleY_));
  }
  return points * drawnParentScale_ * r->pixelsPerPoint_;
}

double Node::opacityFromDrawn() const {
  return drawn_ ? std::abs(opacity_ - drawnOpacity_) : std::numeric_limits<double>::infinity();
}

void Node::moveTo(Vec2 p) {
  if (position_ == p) return;
  position_ = p;
  markMoved();
}

void Node::turnTo(double degrees) {
  if (rotation_ == degrees) return;
  rotation_ = degrees;
  markMoved();
}

void Node::scaleTo(double sx, double sy) {
  if (scaleX_ == sx && scaleY_ == sy) return;
  scaleX_ = sx;
  scaleY_ = sy;
  markMoved();
}

void Node::fadeTo(double opacity) {
  if (opacity_ == opacity) return;
  opacity_ = opacity;
  // A step of 255 or more shows; what the node holds fades with it, never by more.
  if (opacityFromDrawn() >= 1)
    markChanged();
  else
    root().settling_ = true;
}

void Node::markMoved() {
  // Once a whole pixel away the picture is out of date; below that it only settles.
  if (pixelsFromDrawn() >= 1)
    markChanged();
  else
    root().settling_ = true;
}

void Node::addChild(Ptr child, int z) {
  if (!child) throw PlatformError("addChild: no node given (to \"" + name_ + "\")");
  if (child->parent_) throw PlatformError("addChild: node \"" + child->name_ + "\" already has a parent");
  if (child.get() == this) throw PlatformError("addChild: a node cannot hold itself");
  child->parent_ = this;
  child->z_ = z;
  child->arrival_ = nextArrival_++;
  Node* added = child.get();
  children_.push_back(std::move(child));
  sortDirty_ = true;
  markChanged();
  // The new subtree inherits this node's hold count, and removeChild takes the parent's current
  // count back off; addPictureHolds passes changes in between down, so the two match.
  if (pictureHolds_ > 0) added->addPictureHolds(pictureHolds_);
  if (running_) added->enterStage(errors());
}

void Node::addChild(Ptr child, int z, const std::string& name) {
  child->setName(name);
  addChild(std::move(child), z);
}

void Node::removeChild(Node* child) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](const Ptr& p) { return p.get() == child; });
  if (it == children_.end()) return;
  Ptr keep = *it;  // alive until its exit has run
  children_.erase(it);
  sortDirty_ = true;
  markChanged();
  // Exit runs while parent_ is still set, so onExit can still reach its ancestors, though the
  // parent no longer lists the child.
  if (keep->running_) keep->exitStage();
  if (pictureHolds_ > 0) keep->addPictureHolds(-pictureHolds_);
  keep->parent_ = nullptr;
}

void Node::removeFromParent() {
  if (parent_) parent_->removeChild(this);
}

const std::vector<Node::Ptr>& Node::sortedChildren() {
  if (sortDirty_ || sorted_.size() != children_.size()) {
    sorted_ = children_;
    std::stable_sort(sorted_.begin(), sorted_.end(), [](const Ptr& a, const Ptr& b) {
      return a->z_ != b->z_ ? a->z_ < b->z_ : a->arrival_ < b->arrival_;
    });
    sortDirty_ = false;
  }
  return sorted_;
}

Node* Node::child(const std::string& name) const {
  for (auto& c : children_)
    if (c->name_ == name) return c.get();
  return nullptr;
}

Node* Node::find(const std::string& name) {
  if (name_ == name) return this;
  // Drawing order decides between duplicates: a match in the subtree of the child drawn first
  // wins.
  for (auto& c : sortedChildren())
    if (Node* n = c->find(name)) return n;
  return nullptr;
}

void Node::collectLayouts(std::vector<std::string>& out) const {
  if (!layoutFile_.empty() && std::find(out.begin(), out.end(), layoutFile_) == out.end()) out.push_back(layoutFile_);
  for (auto& c : children_) c->collectLayouts(out);
}

std::string Node::describeLayouts() const {
  std::vector<std::string> files;
  for (const Node* n = parent_; n; n = n->parent_)
    if (!n->layoutFile_.empty()) {
      files.push_back(n->layoutFile_);
      break;
    }
  collectLayouts(files);
  std::string s;
  for (auto& f : files) s += (s.empty() ? "" : ", ") + f;
  return s;
}

std::string Node::prefix() const {
  auto l = describeLayouts();
  return l.empty() ? l : l + ": ";
}

std::string Node::context(const char* what) const { return prefix() + what + " \"" + name_ + "\""; }

ActionPtr Node::runAction(ActionPtr action) {
  if (!action) throw PlatformError("runAction: no action given (node \"" + name_ + "\")");
  // Started before it is listed, so an action whose start throws is not left in the list.
  action->startWithTarget(this);
  actions_.push_back(action);
  return action;
}

void Node::stopAllActions() {
  for (auto& a : actions_) a->markStopped();
  // updateActions may be walking the list by index, so removal is left to its final sweep; the
  // stopped mark keeps the actions from being stepped meanwhile.
  if (!updatingActions_) actions_.clear();
}

void Node::stopAction(const ActionPtr& action) {
  auto it = std::find(actions_.begin(), actions_.end(), action);
  if (it == actions_.end()) return;
  (*it)->markStopped();
  if (!updatingActions_) actions_.erase(it);
}

size_t Node::numberOfRunningActions() const {
  return std::count_if(actions_.begin(), actions_.end(), [](const ActionPtr& a) { return !a->isStopped(); });
}

void Node::updateActions(double dt) {
  if (actions_.empty()) return;
  // A step can call this again on the same node; the inner call must not erase entries the outer
  // loop still indexes.
  bool outer = !updatingActions_;
  updatingActions_ = true;
  // Actions started during this update begin with the next frame.
  const size_t count = actions_.size();
  for (size_t i = 0; i < count; ++i) {
    // The copy keeps the action alive and the pointer valid if runAction, called from its step,
    // reallocates the list.
    ActionPtr a = actions_[i];
    if (a->isStopped() || a->isDone()) continue;
    errors().guarded("an action of node \"" + name_ + "\"", [&] { a->step(dt); });
  }
  if (outer) {
    updatingActions_ = false;
    std::erase_if(actions_, [](const ActionPtr& a) { return a->isStopped() || a->isDone(); });
  }
}

int Node::addTouchWatcher(TouchWatcher w) {
  watchers_.emplace_back(++nextWatcher_, std::move(w));
  return nextWatcher_;
}

const ErrorReporter& Node::errors() const { return errors_ ? *errors_ : ErrorReporter::standardError(); }

void Node::enterStage(const ErrorReporter& errors) {
  if (running_) return;
  // Set before onEnter, so a child added there enters at once through addChild; the walk below
  // then finds it running and returns early.
  running_ = true;
  errors_ = &errors;
  countPictures();
  errors_->guarded("onEnter of \"" + name_ + "\"", [&] { onEnter(); });
  // A copy, since callbacks may add or remove children; the parent check skips one removed
  // meanwhile.
  auto kids = children_;
  for (auto& c : kids)
    if (c->parent_ == this) c->enterStage(errors);
}

void Node::exitStage() {
  if (!running_) return;
  auto kids = children_;
  for (auto& c : kids) c->exitStage();
  running_ = false;
  errors().guarded("onExit of \"" + name_ + "\"", [&] { onExit(); });
  countPictures();
}

void Node::addPictureHolds(int n) {
  pictureHolds_ += n;
  countPictures();
  for (auto& c : children_) c->addPictureHolds(n);
}

void Node::countPictures() {
  // Stage and holds overlap: a held node leaving the stage stays counted until its holds reach 0,
  // and picturesCounted runs just when the combined state flips.
  const bool counted = running_ || pictureHolds_ > 0;
  if (counted == picturesCounted_) return;
  picturesCounted_ = counted;
  picturesCounted(counted);
}

Affine Node::nodeToParentTransform() const {
  // A point is shifted by the anchor first, then scaled, turned and moved. With position (200,
  // 100), size 100 by 50, anchor 0.5 on both axes, scale 2 and no rotation, corner (0, 0) becomes
  // (-50, -25), then (-100, -50) and finally (100, 50).
  Affine m = Affine::translate(position_.x, position_.y);
  if (rotation_ != 0) m = m * Affine::rotateClockwise(rotation_);
  if (scaleX_ != 1 || scaleY_ != 1) m = m * Affine::scale(scaleX_, scaleY_);
  if (anchor_.x != 0 || anchor_.y != 0) m = m * Affine::translate(-anchor_.x * size_.width, -anchor_.y * size_.height);
  return m;
}

Affine Node::nodeToWorldTransform() const {
  Affine m = nodeToParentTransform();
  for (const Node* p = parent_; p; p = p->parent_) m = p->nodeToParentTransform() * m;
  return m;
}

void Node::visit(Canvas& canvas, const Affine& parentWorld, double parentOpacity) {
  if (!visible_) return;
  drawn_ = true;
  drawnPosition_ = position_;
  drawnRotation_ = rotation_;
  drawnScaleX_ = scaleX_;
  drawnScaleY_ = scaleY_;
  drawnOpacity_ = opacity_;
  // How far a step of the parent's points goes on the stage: the larger of its axes.
  drawnParentScale_ = std::max(std::hypot(parentWorld.a, parentWorld.b), std::hypot(parentWorld.c, parentWorld.d));
  Affine world = parentWorld * nodeToParentTransform();
  // Opacity multiplies down the tree: 127.5 under a parent's 200 gives 100.
  double op = parentOpacity * opacity_ / 255.0;
  const auto& kids = sortedChildren();
  size_t i = 0;
  // Children with negative z lie behind this node's own picture, the rest in front.
  for (; i < kids.size() && kids[i]->z_ < 0; ++i) kids[i]->visit(canvas, world, op);
  draw(canvas, world, op);
  for (; i < kids.size(); ++i) kids[i]->visit(canvas, world, op);
}

}  // namespace mirelux
