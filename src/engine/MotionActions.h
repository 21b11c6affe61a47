#pragma once
#include <memory>

#include "engine/Geometry.h"
#include "engine/IntervalAction.h"

namespace mirelux {

// Moves by an offset (in the parent's points). Several moves on one node add up.
class MoveBy : public IntervalAction {
 public:
  static std::shared_ptr<MoveBy> create(double seconds, Vec2 by) { return std::make_shared<MoveBy>(seconds, by); }
  MoveBy(double seconds, Vec2 by) : IntervalAction(seconds), by_(by) {}

 protected:
  void begin() override { reached_ = 0; }
  void update(double t) override;

 private:
  Vec2 by_;
  double reached_ = 0;
};

// Moves to a place.
class MoveTo : public IntervalAction {
 public:
  static std::shared_ptr<MoveTo> create(double seconds, Vec2 to) { return std::make_shared<MoveTo>(seconds, to); }
  MoveTo(double seconds, Vec2 to) : IntervalAction(seconds), to_(to) {}

 protected:
  void begin() override;
  void update(double t) override;

 private:
  Vec2 to_, from_;
};

// Turns by an angle in degrees (positive: clockwise), relative to where the node stands.
class RotateBy : public IntervalAction {
 public:
  static std::shared_ptr<RotateBy> create(double seconds, double degrees) {
    return std::make_shared<RotateBy>(seconds, degrees);
  }
  RotateBy(double seconds, double degrees) : IntervalAction(seconds), by_(degrees) {}

 protected:
  void begin() override { reached_ = 0; }
  void update(double t) override;

 private:
  double by_;
  double reached_ = 0;
};

// Turns to an angle in degrees.
class RotateTo : public IntervalAction {
 public:
  static std::shared_ptr<RotateTo> create(double seconds, double degrees) {
    return std::make_shared<RotateTo>(seconds, degrees);
  }
  RotateTo(double seconds, double degrees) : IntervalAction(seconds), to_(degrees) {}

 protected:
  void begin() override;
  void update(double t) override;

 private:
  double to_, from_ = 0;
};

// Scales to factors per axis.
class ScaleTo : public IntervalAction {
 public:
  static std::shared_ptr<ScaleTo> create(double seconds, double sx, double sy) {
    return std::make_shared<ScaleTo>(seconds, sx, sy);
  }
  ScaleTo(double seconds, double sx, double sy) : IntervalAction(seconds), toX_(sx), toY_(sy) {}

 protected:
  void begin() override;
  void update(double t) override;

 private:
  double toX_, toY_, fromX_ = 1, fromY_ = 1;
};

// Fades to an opacity (0–255); FadeIn goes to 255, FadeOut to 0, from wherever it is.
class FadeTo : public IntervalAction {
 public:
  static std::shared_ptr<FadeTo> create(double seconds, double opacity) {
    return std::make_shared<FadeTo>(seconds, opacity);
  }
  FadeTo(double seconds, double opacity) : IntervalAction(seconds), to_(opacity) {}

 protected:
  void begin() override;
  void update(double t) override;

 private:
  double to_, from_ = 255;
};

struct FadeIn {
  static std::shared_ptr<FadeTo> create(double seconds) { return FadeTo::create(seconds, 255); }
};
struct FadeOut {
  static std::shared_ptr<FadeTo> create(double seconds) { return FadeTo::create(seconds, 0); }
};

}  // namespace mirelux
