/*
 * Turns each canvas call into a record at the end of one list. Every recording method goes through
 * add, which stamps the clip and offscreen state of that moment on the record, and then fills in
 * what is its own. The queries and the printer only read the list back. clearRecord empties the
 * list but not that state, so a clip still open carries over into the next records.
 */
#include "engine/RecordingCanvas.h"

#include <algorithm>

namespace mirelux {

namespace {
const char* kindName(RecordingCanvas::Kind k) {
  using K = RecordingCanvas::Kind;
  switch (k) {
    case K::Clear:
      return "Clear";
    case K::Picture:
      return "Picture";
    case K::Fill:
      return "Fill";
    case K::Text:
      return "Text";
    case K::PushClip:
      return "PushClip";
    case K::PopClip:
      return "PopClip";
    case K::BeginOffscreen:
      return "BeginOffscreen";
    case K::EndOffscreen:
      return "EndOffscreen";
    case K::Offscreen:
      return "Offscreen";
  }
  return "?";
}
}  // namespace

// A rectangle at 700,0 of 100x50 in a view 750 wide comes out as 700,0 50x50, before the clip cuts
// it further.
Rect RecordingCanvas::Call::seen(Size view) const {
  if (alpha == 0) return {};
  Rect r = bounds.intersect({0, 0, view.width, view.height});
  if (clip) r = r.intersect(*clip);
  return r;
}

// The returned reference points into calls_ and lasts only until the next add, which may move the
// vector's elements.
RecordingCanvas::Call& RecordingCanvas::add(Kind kind) {
  Call& c = calls_.emplace_back();
  c.kind = kind;
  c.offscreen = offscreen_;
  if (!clips_.empty()) c.clip = clips_.back();
  return c;
}

void RecordingCanvas::clear(Color color) {
  Call& c = add(Kind::Clear);
  c.bounds = {0, 0, view_.width, view_.height};
  c.color = color;
  c.alpha = color.a;
}

void RecordingCanvas::drawPicture(const Picture& picture, const Rect& src, const Affine& toWorld, const Rect& local,
                                  Color modulate) {
  Call& c = add(Kind::Picture);
  c.name = picture.name;
  c.bounds = toWorld.bounds(local);
  c.source = src;
  c.color = modulate;
  c.alpha = modulate.a;
}

void RecordingCanvas::fillRect(const Affine& toWorld, const Rect& local, Color color) {
  Call& c = add(Kind::Fill);
  c.bounds = toWorld.bounds(local);
  c.color = color;
  c.alpha = color.a;
}

void RecordingCanvas::drawText(const std::string& text, const TextStyle& style, const Affine& toWorld,
                               const Rect& local, std::uint8_t alpha) {
  Call& c = add(Kind::Text);
  c.name = text;
  c.bounds = toWorld.bounds(local);
  c.color = style.color;
  c.alpha = alpha;
  c.fontSize = style.fontSize;
}

void RecordingCanvas::pushClip(const Rect& world) {
  // Each entry is already cut by the ones below it, so the top alone is the clip in force and a
  // pop brings the outer one back.
  clips_.push_back(clips_.empty() ? world : clips_.back().intersect(world));
  // Recorded after the push, so the record's clip includes the new rectangle while its bounds keep
  // the rectangle as it was asked for.
  add(Kind::PushClip).bounds = world;
}

void RecordingCanvas::popClip() {
  // A pop with no clip open changes nothing but is still recorded.
  if (!clips_.empty()) clips_.pop_back();
  add(Kind::PopClip);
}

void RecordingCanvas::beginOffscreen() {
  add(Kind::BeginOffscreen);
  // Set after the begin record and cleared before the end record, so only the calls between the
  // two are marked offscreen.
  offscreen_ = true;
}

void RecordingCanvas::endOffscreen() {
  offscreen_ = false;
  add(Kind::EndOffscreen);
}

void RecordingCanvas::drawOffscreen(const std::vector<Piece>& pieces) { add(Kind::Offscreen).pieces = pieces; }

// The pointers lead into calls_: use them before the next recorded call or clearRecord, either of
// which can leave them dangling.
std::vector<const RecordingCanvas::Call*> RecordingCanvas::pictures(const std::string& name) const {
  std::vector<const Call*> out;
  for (const Call& c : calls_)
    if (c.kind == Kind::Picture && (name.empty() || c.name == name)) out.push_back(&c);
  return out;
}

std::vector<const RecordingCanvas::Call*> RecordingCanvas::texts(const std::string& text) const {
  std::vector<const Call*> out;
  for (const Call& c : calls_)
    if (c.kind == Kind::Text && (text.empty() || c.name == text)) out.push_back(&c);
  return out;
}

// An empty name is no wildcard here, unlike in pictures and texts: it matches only calls whose
// name is empty.
std::optional<size_t> RecordingCanvas::firstSeen(Kind kind, const std::string& name) const {
  for (size_t i = 0; i < calls_.size(); ++i) {
    const Call& c = calls_[i];
    if (c.kind != kind || c.name != name) continue;
    const Rect s = c.seen(view_);
    if (s.width > 0 && s.height > 0) return i;
  }
  return std::nullopt;
}

bool RecordingCanvas::showsPicture(const std::string& name) const { return firstSeen(Kind::Picture, name).has_value(); }
bool RecordingCanvas::showsText(const std::string& text) const { return firstSeen(Kind::Text, text).has_value(); }

std::ostream& operator<<(std::ostream& out, const RecordingCanvas& canvas) {
  for (const auto& c : canvas.calls()) {
    out << kindName(c.kind);
    if (!c.name.empty()) out << " \"" << c.name << "\"";
    out << " at " << c.bounds.x << "," << c.bounds.y << " " << c.bounds.width << "x" << c.bounds.height;
    // The cast prints a number; a std::uint8_t would go out as a character.
    if (c.alpha != 255) out << " alpha " << int(c.alpha);
    if (c.clip) out << " clip " << c.clip->x << "," << c.clip->y << " " << c.clip->width << "x" << c.clip->height;
    if (c.offscreen) out << " offscreen";
    out << "\n";
  }
  return out;
}

}  // namespace mirelux
