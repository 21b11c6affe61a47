#pragma once
#include <cstdint>
#include <vector>

#include "engine/DrawList.h"

namespace mirelux {

// Where a frame differs from the one before: the calls of the two lists are matched in
// order (the longest run of equal drawings that keeps their order), and the calls left
// over on either side are what changed. Every pixel outside their reach is covered by
// the same drawings, in the same order, in both frames, so it keeps its colour. The
// areas are grown to whole pixels of the frame (with a pixel to spare for smoothing)
// and merged where they lie close.
class FrameDamage {
 public:
  // The frame: the world area shown and the device pixels one point covers.
  FrameDamage(Size view, double pixelsPerPoint);

  // The world rectangles, on whole pixels, to redraw; empty when nothing changed. One
  // rectangle of the whole view when a redraw of everything is as cheap (most of the
  // frame changed, or the lists are too long to match).
  std::vector<Rect> between(const DrawList& before, const DrawList& after);
  // The share of the frame's pixels that `between` gave last (0 to 1).
  double lastShare() const { return lastShare_; }

  // Above this share of the frame a whole redraw is made.
  static constexpr double WHOLE_SHARE = 0.6;
  // Lists longer than this (calls between the first and the last change) are not matched.
  static constexpr std::size_t MAX_MATCHED = 1000;
  // More separate changes than this are redrawn whole.
  static constexpr std::size_t MAX_AREAS = 64;

 private:
  struct Box {
    long left, bottom, right, top;  // whole pixels, origin at the lower left
    long area() const { return (right - left) * (top - bottom); }
  };
  void add(const Rect& world);
  std::vector<Rect> whole();

  Size view_;
  double scale_;
  long width_, height_;
  std::vector<Box> boxes_;
  std::vector<std::uint16_t> table_;
  double lastShare_ = 0;
};

}  // namespace mirelux
