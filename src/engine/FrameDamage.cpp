/*
 * Compares two recorded frames and gives the rectangles to redraw. Equal calls at both ends are
 * trimmed, the middles are matched through a table of common run lengths, and the reach of what is
 * left over becomes pixel boxes, which are merged and turned back into points. Whenever matching
 * or separate areas would not pay, whole answers instead.
 */
#include "engine/FrameDamage.h"

#include <algorithm>
#include <cmath>

namespace mirelux {

FrameDamage::FrameDamage(Size view, double pixelsPerPoint)
    : view_(view),
      scale_(pixelsPerPoint),
      width_(std::lround(view.width * pixelsPerPoint)),
      height_(std::lround(view.height * pixelsPerPoint)) {}

// At 2 pixels per point, x = 10.2 and width 5 become pixels 19 to 32, the spare pixel included.
// Clamping empties a box outside the frame, which is then dropped.
void FrameDamage::add(const Rect& r) {
  if (r.width <= 0 || r.height <= 0) return;
  // A pixel more on every side: smoothing and a renderer's rounding may touch it.
  Box b{long(std::floor(r.x * scale_)) - 1, long(std::floor(r.y * scale_)) - 1,
        long(std::ceil((r.x + r.width) * scale_)) + 1, long(std::ceil((r.y + r.height) * scale_)) + 1};
  b.left = std::clamp(b.left, 0L, width_), b.right = std::clamp(b.right, 0L, width_);
  b.bottom = std::clamp(b.bottom, 0L, height_), b.top = std::clamp(b.top, 0L, height_);
  if (b.left < b.right && b.bottom < b.top) boxes_.push_back(b);
}

std::vector<Rect> FrameDamage::whole() {
  boxes_.clear();
  lastShare_ = 1;
  return {{0, 0, view_.width, view_.height}};
}

std::vector<Rect> FrameDamage::between(const DrawList& before, const DrawList& after) {
  boxes_.clear();
  lastShare_ = 0;
  const auto& a = before.calls();
  const auto& b = after.calls();
  if (before.usesOffscreen() || after.usesOffscreen() || before.viewSize() != after.viewSize()) return whole();
  // What is the same at both ends needs no matching.
  std::size_t head = 0;
  while (head < a.size() && head < b.size() && a[head].sameDrawing(b[head])) ++head;
  std::size_t tailA = a.size(), tailB = b.size();
  while (tailA > head && tailB > head && a[tailA - 1].sameDrawing(b[tailB - 1])) --tailA, --tailB;
  const std::size_t n = tailA - head, m = tailB - head;
  if (n > MAX_MATCHED || m > MAX_MATCHED) return whole();
  // The longest common run of the middles, by hashes: table_[i][j] is the length for
  // a[head+i..] and b[head+j..].
  const std::size_t w = m + 1;
  // The extra row and column stay 0 as the ends of the lists. MAX_MATCHED keeps the lengths within
  // 16 bits and the table near a million entries.
  table_.assign((n + 1) * w, 0);
  for (std::size_t i = n; i-- > 0;)
    for (std::size_t j = m; j-- > 0;)
      table_[i * w + j] = a[head + i].hash == b[head + j].hash
                              ? std::uint16_t(table_[(i + 1) * w + j + 1] + 1)
                              : std::max(table_[(i + 1) * w + j], table_[i * w + j + 1]);
  std::size_t i = 0, j = 0;
  while (i < n && j < m) {
    const auto& x = a[head + i];
    const auto& y = b[head + j];
    // With X Y before and Y Z after, X is dropped, Y is matched and Z is left to the loop below,
    // so X and Z are redrawn.
    if (x.hash == y.hash && table_[i * w + j] == table_[(i + 1) * w + j + 1] + 1) {
      // Equal hashes do not prove equal drawings, so a pair that differs is redrawn at both
      // reaches.
      if (!x.sameDrawing(y)) add(x.reach), add(y.reach);
      ++i, ++j;
    } else if (table_[(i + 1) * w + j] >= table_[i * w + j + 1]) {
      add(x.reach), ++i;
    } else {
      add(y.reach), ++j;
    }
  }
  for (; i < n; ++i) add(a[head + i].reach);
  for (; j < m; ++j) add(b[head + j].reach);

  if (boxes_.size() > MAX_AREAS) return whole();
  // Boxes that overlap, or lie so close that one box costs little more than two, become one.
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t p = 0; p < boxes_.size() && !merged; ++p)
      for (std::size_t q = p + 1; q < boxes_.size() && !merged; ++q) {
        const Box& u = boxes_[p];
        const Box& v = boxes_[q];
        const Box joined{std::min(u.left, v.left), std::min(u.bottom, v.bottom), std::max(u.right, v.right),
                         std::max(u.top, v.top)};
        const bool overlap = u.left < v.right && v.left < u.right && u.bottom < v.top && v.bottom < u.top;
        // Joins when the common box is at most 1.5 times both areas: 10 by 10 boxes side by side
        // join across a gap of 10 pixels, not 11.
        if (overlap || joined.area() * 2 <= (u.area() + v.area()) * 3) {
          boxes_[p] = joined;
          boxes_.erase(boxes_.begin() + long(q));
          // Ends both loops, since the erase shifted the boxes; the scan restarts because the
          // grown box may now meet others.
          merged = true;
        }
      }
  }
  long area = 0;
  // No boxes overlap after merging, so no pixel is counted twice.
  for (const Box& box : boxes_) area += box.area();
  const double share = double(area) / double(std::max(1L, width_ * height_));
  if (share > WHOLE_SHARE) return whole();
  lastShare_ = share;
  std::vector<Rect> out;
  out.reserve(boxes_.size());
  for (const Box& box : boxes_)
    out.push_back({double(box.left) / scale_, double(box.bottom) / scale_, double(box.right - box.left) / scale_,
                   double(box.top - box.bottom) / scale_});
  return out;
}

}  // namespace mirelux
