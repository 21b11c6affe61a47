#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Canvas.h"

namespace mirelux {

// A frame's drawing kept as a list: every call with all it was given, so that the frame
// can be drawn later onto a real canvas (whole, or only the calls that reach into an
// area), and compared call by call with the frame before it (FrameDamage.h).
class DrawList : public Canvas {
 public:
  struct Call {
    using Kind = CanvasCall;
    Kind kind = Kind::Clear;
    Picture picture;  // Picture
    Rect source;      // Picture: the part of the picture; PushClip: the world rectangle
    Affine toWorld;
    Rect local;
    Color color;  // Clear, Fill; Picture: the modulation; Text: alpha in color.a
    std::string text;
    TextStyle style;
    std::vector<Piece> pieces;  // Offscreen
    bool clipped = false;       // a clip is in force: `clip`, nested clips intersected
    Rect clip;
    // The world rectangle the call may change: its box inside the clip in force (a text
    // is given room for lines wider and taller than its box). Empty for the clip calls.
    Rect reach;
    std::uint64_t hash = 0;  // of everything above but the reach

    bool sameDrawing(const Call& o) const;
  };
  using Kind = Call::Kind;

  explicit DrawList(Size view) : view_(view) {}

  Size viewSize() const override { return view_; }
  void clear(Color c) override;
  void drawPicture(const Picture& picture, const Rect& src, const Affine& toWorld, const Rect& local,
                   Color modulate) override;
  void fillRect(const Affine& toWorld, const Rect& local, Color c) override;
  void drawText(const std::string& text, const TextStyle& style, const Affine& toWorld, const Rect& local,
                std::uint8_t alpha) override;
  void pushClip(const Rect& world) override;
  void popClip() override;
  void beginOffscreen() override;
  void endOffscreen() override;
  void drawOffscreen(const std::vector<Piece>& pieces) override;

  const std::vector<Call>& calls() const { return calls_; }
  // A transition's frame draws offscreen: it is only ever drawn whole.
  bool usesOffscreen() const { return offscreenUsed_; }

  // Makes the same calls, in the same order, on `canvas`.
  void replay(Canvas& canvas) const;
  // Redraws `areas` (world points on whole pixels) of a canvas that keeps its picture:
  // the calls that reach into them, with the clips in force, between the canvas's
  // beginAreas and endAreas.
  void replayAreas(Canvas& canvas, const std::vector<Rect>& areas) const;

 private:
  Call& add(Kind kind);
  void play(Canvas& canvas, const Call& c) const;
  void playReaching(Canvas& canvas, const std::vector<Rect>& areas) const;

  Size view_;
  std::vector<Call> calls_;
  std::vector<Rect> clips_;
  bool offscreenUsed_ = false;
};

}  // namespace mirelux
