#pragma once
#include <memory>

namespace mirelux {

class Node;

// Holds the pictures of a tree of nodes in use (PictureUse) before the tree is on the
// stage, as if it were there: every picture its nodes show counts, the frames of a sheet
// for their sheet, and so do the pictures of nodes added to the tree later or shown
// there later; a node taken out of the tree stops counting. So a drawing backend keeps
// them, and one that decodes on demand starts on them at once, while the tree is made
// ahead of its entry. The tree's stage count takes over once it is on the stage: letting
// the hold go then changes nothing, and letting it go off the stage ends the uses.
// The hold keeps the tree alive while it holds it.
class PictureHold {
 public:
  PictureHold() = default;
  explicit PictureHold(std::shared_ptr<Node> tree);
  PictureHold(PictureHold&& o) noexcept : tree_(std::move(o.tree_)) {}
  PictureHold& operator=(PictureHold&& o) noexcept;
  PictureHold(const PictureHold&) = delete;
  PictureHold& operator=(const PictureHold&) = delete;
  ~PictureHold() { release(); }

  // Lets the tree go (nothing when it holds none).
  void release() noexcept;
  bool holds() const { return tree_ != nullptr; }

 private:
  std::shared_ptr<Node> tree_;
};

}  // namespace mirelux
