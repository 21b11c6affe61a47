#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace mirelux {

// Points of the design canvas (750 wide), origin at the lower left, y pointing up.
struct Vec2 {
  double x = 0;
  double y = 0;
  Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  Vec2 operator*(double s) const { return {x * s, y * s}; }
  bool operator==(const Vec2&) const = default;
};

struct Size {
  double width = 0;
  double height = 0;
  bool operator==(const Size&) const = default;
};

struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  bool contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  Rect intersect(const Rect& o) const {
    double l = std::max(x, o.x), b = std::max(y, o.y);
    double r = std::min(x + width, o.x + o.width), t = std::min(y + height, o.y + o.height);
    return {l, b, std::max(0.0, r - l), std::max(0.0, t - b)};
  }
  bool operator==(const Rect&) const = default;
};

// 8-bit colour with alpha.
struct Color {
  std::uint8_t r = 255;
  std::uint8_t g = 255;
  std::uint8_t b = 255;
  std::uint8_t a = 255;
  static constexpr Color white() { return {255, 255, 255, 255}; }
  static constexpr Color black() { return {0, 0, 0, 255}; }
  bool operator==(const Color&) const = default;
};

// A 2D affine map: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Affine translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
  static Affine scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  // Clockwise by `degrees` in a y-up space.
  static Affine rotateClockwise(double degrees) {
    double r = -degrees * 3.14159265358979323846 / 180.0;
    double cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
  }
  // this ∘ o: apply o first, then this.
  Affine operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  bool invertible() const { return std::abs(a * d - b * c) > 1e-12; }
  Affine inverse() const {
    double det = a * d - b * c;
    if (det == 0) return {0, 0, 0, 0, 0, 0};
    double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
  // The axis-aligned rectangle that holds `r` once mapped.
  Rect bounds(const Rect& r) const {
    const Vec2 p[] = {apply({r.x, r.y}), apply({r.x + r.width, r.y}), apply({r.x, r.y + r.height}),
                      apply({r.x + r.width, r.y + r.height})};
    double l = p[0].x, rt = p[0].x, b = p[0].y, t = p[0].y;
    for (const Vec2& q : p) {
      l = std::min(l, q.x), rt = std::max(rt, q.x), b = std::min(b, q.y), t = std::max(t, q.y);
    }
    return {l, b, rt - l, t - b};
  }
  // True when the map keeps rectangles axis-aligned (no turn, no shear).
  bool axisAligned() const { return std::abs(b) < 1e-9 && std::abs(c) < 1e-9; }
};

}  // namespace mirelux
