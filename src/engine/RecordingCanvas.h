#pragma once
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Canvas.h"
#include "engine/DesignSize.h"

namespace mirelux {

// A canvas that draws nothing and keeps every call in order, with the world rectangle
// it covers and the clip in force, so that a test can say what a screen draws (which
// pictures and texts, where, in which order, how transparent) without looking at pixels.
class RecordingCanvas : public Canvas {
 public:
  struct Call {
    using Kind = CanvasCall;
    Kind kind = Kind::Clear;
    std::string name;           // the picture's file name, or the text
    Rect bounds;                // world rectangle covered (the bounding box of the local rectangle)
    Rect source;                // Picture: the part of the picture drawn, in its pixels
    Color color;                // Clear and Fill: the colour; Picture: the modulation; Text: the style's
    std::uint8_t alpha = 255;   // Text: its opacity; otherwise the colour's
    double fontSize = 0;        // Text
    std::optional<Rect> clip;   // the clip in force (nested clips intersected)
    bool offscreen = false;     // drawn into the offscreen picture of a transition
    std::vector<Piece> pieces;  // Offscreen

    // The part of the bounds that can be seen: inside the clip and the view, not fully
    // transparent (empty otherwise).
    Rect seen(Size view) const;
  };
  using Kind = Call::Kind;

  explicit RecordingCanvas(Size view = DESIGN_SIZE) : view_(view) {}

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
  void clearRecord() { calls_.clear(); }

  // The picture and text calls of that name or text (all of them for ""), in order.
  std::vector<const Call*> pictures(const std::string& name = "") const;
  std::vector<const Call*> texts(const std::string& text = "") const;
  // True when some call of that picture (text) can be seen (Call::seen is not empty).
  bool showsPicture(const std::string& name) const;
  bool showsText(const std::string& text) const;
  // The position in calls() of the first picture (text) call of that name that can be
  // seen; nothing when there is none. Later calls are drawn over earlier ones.
  std::optional<size_t> firstSeen(Kind kind, const std::string& name) const;

 private:
  Call& add(Kind kind);
  Size view_;
  std::vector<Call> calls_;
  std::vector<Rect> clips_;
  bool offscreen_ = false;
};

// One line per call ("Picture bg.png at 0,0 750x1334", ...) for test failure messages.
std::ostream& operator<<(std::ostream& out, const RecordingCanvas& canvas);

}  // namespace mirelux
