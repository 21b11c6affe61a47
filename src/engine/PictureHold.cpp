/*
 * Adds one to a tree's picture holds on construction and takes that one back at release,
 * assignment or destruction, so the count stays balanced.
 */
#include "engine/PictureHold.h"

#include "engine/Node.h"

namespace mirelux {

PictureHold::PictureHold(std::shared_ptr<Node> tree) : tree_(std::move(tree)) {
  if (tree_) tree_->addPictureHolds(1);
}

PictureHold& PictureHold::operator=(PictureHold&& o) noexcept {
  if (this == &o) return *this;
  release();
  tree_ = std::move(o.tree_);
  return *this;
}

void PictureHold::release() noexcept {
  if (!tree_) return;
  tree_->addPictureHolds(-1);
  tree_.reset();
}

}  // namespace mirelux
